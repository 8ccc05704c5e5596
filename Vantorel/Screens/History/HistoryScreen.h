#pragma once

// The history screen: a website's scans, newest first, where the user picks
// the scan the other screens show, compares two scans in a sheet and
// deletes scans after a confirmation. It keeps only view state (HistoryView)
// and follows the model by its change signal; every action is a model call.

#include <Vantorel/Kit/ResultScreen.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <Vantorel/Screens/History/ScanComparisonView.h>
#include <VantorelModel/Screens/HistoryView.h>
#include <VantorelStore/Store/Project.h>

#include <QMessageBox>
#include <QPointer>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vantorel {

class HistoryScreen : public ResultScreen {
    Q_OBJECT

public:
    HistoryScreen(ScreenServices services, const Project& project, const ScanRecord& scan,
                  QWidget* parent = nullptr);
    ~HistoryScreen() override;

    // The list shows every scan of the website whichever one is shown.
    void showScan(const ScanRecord& scan) override;

    const HistoryView& view() const { return m_view; }
    QListWidget* list() const { return m_list; }
    // While open, else null.
    ScanComparisonView* comparisonSheet() const { return m_sheet; }
    QMessageBox* deleteConfirmation() const { return m_confirmation; }

private:
    void scheduleRender();
    void render();
    void rebuildList();
    void syncSelection();
    void userChangedSelection();
    void showRowMenu(const QPoint& position);
    void compare();
    void presentComparison();
    void presentDeleteConfirmation();

    ScreenServices m_services;
    HistoryView m_view;
    std::vector<ScanHistoryRow> m_rows;
    Connection m_modelChanges;
    bool m_renderPending = false;
    bool m_syncingSelection = false;

    QLabel* m_help = nullptr;
    QPushButton* m_showButton = nullptr;
    QPushButton* m_compareButton = nullptr;
    QListWidget* m_list = nullptr;
    QPointer<ScanComparisonView> m_sheet;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace vantorel
