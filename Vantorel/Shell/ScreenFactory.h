#pragma once

// The result screen of a section, for one website and the scan it shows.
// Sections whose screen is not wired in yet get a placeholder screen.

#include <Vantorel/Kit/ResultScreen.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/App/AppModel.h>

namespace vantorel {

ResultScreen* makeResultScreen(AppModel::Section section, ScreenServices services,
                               const Project& project, const ScanRecord& scan,
                               QWidget* parent = nullptr);

} // namespace vantorel
