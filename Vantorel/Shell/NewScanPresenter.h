#pragma once

// Opens the new-scan sheet while the model asks for it, and owns each
// start call and its answer, which may come after the sheet that asked
// has gone: a success still switches to the Overview, and closes the
// sheet it came from only while that sheet is open; a newer sheet is
// never touched.

#include <Vantorel/Kit/ScreenServices.h>
#include <Vantorel/Shell/NewScanSheet.h>

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vantorel {

class NewScanPresenter : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(std::optional<std::string>)>;
    // The model's start; tests put in one that answers when they say.
    using Start = std::function<void(const std::string& address, AppModel::ScanOptions options,
                                     Completion completion)>;

    NewScanPresenter(ScreenServices services, QWidget* window, Start start = {});

    NewScanSheet* sheet() const { return m_sheet; }
    void update();

private:
    void start(NewScanSheet* sheet);

    ScreenServices m_services;
    QWidget* m_window;
    Start m_start;
    QPointer<NewScanSheet> m_sheet;
    Connection m_modelChanged;
};

} // namespace vantorel
