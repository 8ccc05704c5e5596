#pragma once

// The result screen of a section, for one website and the scan it shows.

#include <Vantorel/Kit/ResultScreen.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/App/AppModel.h>

class QLineEdit;

namespace vantorel {

ResultScreen* makeResultScreen(AppModel::Section section, ScreenServices services,
                               const Project& project, const ScanRecord& scan,
                               QWidget* parent = nullptr);

// The search field a screen puts into the window's toolbar (Issues and
// Pages), or none. The screen keeps owning it.
QLineEdit* toolbarSearchField(ResultScreen* screen);

} // namespace vantorel
