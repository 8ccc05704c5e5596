/*
 * Builds the File, Scan, View and Help menus once and passes their actions on to the command
 * object, the updater or the settings callback. Every model change then runs one refresh, which
 * asks the commands and the updater afresh what is enabled.
 */
#include <Vantorel/AppMenus.h>
#include <Vantorel/Kit/PlainText.h>
#include <VantorelModel/Updates/AppUpdater.h>

#include <QApplication>
#include <QMenu>

namespace vantorel {

AppMenus::AppMenus(std::shared_ptr<AppModel> model, QMenuBar* menuBar, QObject* parent)
    : QObject(parent)
    , m_commands(model) {
    // The actions belong to the menus, not to this object. Passing this as their context ends the
    // connections when this object goes, so no lambda runs with a dangling pointer.
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    m_newScan =
        file->addAction(QStringLiteral("New Scan\u2026"), this, [this] { m_commands.newScan(); });
    m_newScan->setShortcut(QKeySequence::New);
    file->addSeparator();
    // Linux has no application menu: the settings command sits before Quit.
    m_settings = file->addAction(QStringLiteral("Settings\u2026"), this, [this] {
        // Calling an empty std::function would throw, and the callback may not have been set yet.
        if (m_openSettings)
            m_openSettings();
    });
    m_settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* scan = menuBar->addMenu(QStringLiteral("&Scan"));
    m_rescan =
        scan->addAction(QStringLiteral("Rescan Website"), this, [this] { m_commands.rescan(); });
    m_rescan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_stopScan =
        scan->addAction(QStringLiteral("Stop Scan"), this, [this] { m_commands.stopScan(); });
    m_stopScan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    scan->addSeparator();
    m_export = scan->addMenu(QStringLiteral("Export"));
    // The format is captured by value, since the loop variable is gone by the time the action
    // fires.
    for (const ExportFormat format : allCases<ExportFormat>())
        m_export->addAction(qtText(rawValue(format)), this,
                            [this, format] { m_commands.exportScan(format); });

    QMenu* view = menuBar->addMenu(QStringLiteral("&View"));
    // The first section gets Ctrl+1, the second Ctrl+2, in the order of allCases. The key is
    // counted up from Key_0, so this holds for nine sections at most; past Key_9 come keys that
    // are not digits.
    int digit = 1;
    for (const AppModel::Section section : allCases<AppModel::Section>()) {
        QAction* action = view->addAction(qtText(rawValue(section)), this,
                                          [this, section] { m_commands.showSection(section); });
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit++)));
        // sectionAction looks sections up with at(), which throws for one that was not entered
        // here.
        m_sections.emplace(section, action);
    }
    view->addSeparator();

    // Linux has no application menu; the check sits with the other
    // application-wide items. No updater runs on Linux, so it stays disabled.
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    m_checkForUpdates = help->addAction(QStringLiteral("Check for Updates\u2026"), this,
                                        [] { AppUpdater::shared().checkForUpdates(); });

    // The changed property is ignored: each state is worked out again whichever one it was.
    m_modelChanged = model->changed.connect([this](AppModel::Property) { refresh(); });
    // The signal tells only of later changes, so the first states are set here. This must follow
    // the building of all the menus, because refresh dereferences their actions, and the update
    // check is made last.
    refresh();
}

void AppMenus::refresh() {
    m_checkForUpdates->setEnabled(AppUpdater::shared().canCheckForUpdates());
    m_newScan->setEnabled(m_commands.isNewScanEnabled());
    m_rescan->setEnabled(m_commands.isRescanEnabled());
    m_stopScan->setEnabled(m_commands.isStopScanEnabled());
    m_export->setEnabled(m_commands.isExportEnabled());
}

} // namespace vantorel
