#pragma once

// The application's own commands in the menu bar: New Scan in the File
// menu with Settings, the Scan menu (rescan, stop, export), one command per result
// section in the View menu, and Check for Updates in the Help menu. What
// they do and when they are enabled comes from AppCommands; the menus are
// refreshed whenever the model changes.

#include <VantorelModel/App/AppCommands.h>
#include <VantorelModel/Observation/Signal.h>

#include <QAction>
#include <QMenuBar>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace vantorel {

class AppMenus : public QObject {
    Q_OBJECT

public:
    // Adds the menus to `menuBar`, which owns them.
    AppMenus(std::shared_ptr<AppModel> model, QMenuBar* menuBar, QObject* parent = nullptr);

    QAction* newScanAction() const { return m_newScan; }
    QAction* rescanAction() const { return m_rescan; }
    QAction* stopScanAction() const { return m_stopScan; }
    QMenu* exportMenu() const { return m_export; }
    QAction* sectionAction(AppModel::Section section) const { return m_sections.at(section); }
    QAction* checkForUpdatesAction() const { return m_checkForUpdates; }
    QAction* settingsAction() const { return m_settings; }

    // What Settings does: open the settings window. Until set, it does nothing.
    void setOpenSettings(std::function<void()> open) { m_openSettings = std::move(open); }

    // Sets every enabled state from the model.
    void refresh();

private:
    AppCommands m_commands;
    QAction* m_checkForUpdates = nullptr;
    QAction* m_newScan = nullptr;
    QAction* m_settings = nullptr;
    std::function<void()> m_openSettings;
    QAction* m_rescan = nullptr;
    QAction* m_stopScan = nullptr;
    QMenu* m_export = nullptr;
    std::map<AppModel::Section, QAction*> m_sections;
    Connection m_modelChanged;
};

} // namespace vantorel
