#pragma once

// The application's own menu commands: New Scan, the Scan menu (rescan,
// stop, export the selected website's scan) and one command per result
// section, with the rules that enable them. Everything is read from the
// model at the moment it is asked, so the menus follow the model (refresh
// them on its `changed` signal) and hold no state of their own. The check
// for updates follows AppUpdater. Main thread.

#include <VantorelModel/App/AppModel.h>

#include <memory>
#include <optional>

namespace vantorel {

class AppCommands {
public:
    explicit AppCommands(std::shared_ptr<AppModel> model)
        : m_model(std::move(model)) {}

    // The website selected in the sidebar, while it is listed.
    std::optional<Project> selectedProject() const;
    // The selected website's running scan.
    std::optional<ScanRecord> runningScan() const;
    // The scan the selected website's result screens show.
    std::optional<ScanRecord> displayedScan() const;

    bool isNewScanEnabled() const;
    bool isRescanEnabled() const;
    bool isStopScanEnabled() const;
    // The whole Export submenu.
    bool isExportEnabled() const;

    // Opens the new-scan sheet.
    void newScan();
    // Each looks its website or scan up again and does nothing without one.
    void rescan();
    void stopScan();
    void exportScan(ExportFormat format);
    void showSection(AppModel::Section section);

private:
    std::shared_ptr<AppModel> m_model;
};

} // namespace vantorel
