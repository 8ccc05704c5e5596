#pragma once

// The "Pages" section of a website: every page one scan fetched in a
// sortable table with a text filter and "Only pages with issues", and the
// selected page's detail in an inspector beside it. It asks the model once
// to load the scan's results and derives everything it shows from the
// model's cache through the pages rules; its only actions open and copy a
// page URL.

#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/ResultScreen.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/PagesView.h>
#include <VantorelStore/Store/Project.h>

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace vantorel {

class SideColumnFit;

class FittingLabel;
class PageDetail;
class PagesTableModel;

class PagesScreen : public ResultScreen {
    Q_OBJECT

public:
    static constexpr int inspectorMinimumWidth = 280;
    static constexpr int inspectorIdealWidth = 340;
    static constexpr int inspectorMaximumWidth = 480;
    // "Select a page" and its line need no more; the table has the rest.
    static constexpr int inspectorEmptyWidth = 160;

    PagesScreen(ScreenServices services, const Project& project, const ScanRecord& scan,
                QWidget* parent = nullptr);
    ~PagesScreen() override;

    void showScan(const ScanRecord& scan) override;
    QWidget* focusTarget() const override;

    const PagesView& viewState() const { return m_view; }
    // The filter field ("Filter by URL or title"); it belongs in the window's
    // toolbar, and the host may move it there (the screen still deletes it).
    // It exists while the results load too.
    QLineEdit* searchField() const { return m_search; }
    QTableView* table() const { return m_table; }
    PagesTableModel* tableModel() const { return m_tableModel; }
    // The page the inspector shows, if any.
    PageDetail* pageDetail() const { return m_detail; }

    // The context menu for a point of the table's viewport: two items for
    // a row, none on empty space. The caller shows or deletes it.
    QMenu* contextMenuAt(const QPoint& viewportPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void renderInspector(const std::vector<PageRow>& visible);
    void showInspector(bool shown);
    void selectionChangedByUser();
    void headerClicked(int section);

    ScreenServices m_services;
    ScanRecord m_scan;
    RenderQueue m_renderQueue;
    PagesView m_view;
    std::shared_ptr<const ScanContent> m_content;
    std::vector<PageRow> m_rows;
    bool m_syncing = false;
    // What the shown detail was built from, so that a render that changes
    // neither keeps it (and its scroll position).
    const PageSnapshot* m_detailPage = nullptr;
    const ScanContent* m_detailContent = nullptr;

    QWidget* m_searchBar = nullptr;
    QPointer<QLineEdit> m_search;
    QStackedWidget* m_stack = nullptr;
    QSplitter* m_splitter = nullptr;
    SideColumnFit* m_inspectorFit = nullptr;
    QCheckBox* m_onlyWithIssues = nullptr;
    FittingLabel* m_count = nullptr;
    QToolButton* m_inspectorToggle = nullptr;
    QStackedWidget* m_body = nullptr;
    QTableView* m_table = nullptr;
    PagesTableModel* m_tableModel = nullptr;
    QWidget* m_inspector = nullptr;
    QScrollArea* m_inspectorScroll = nullptr;
    QWidget* m_selectPage = nullptr;
    QPointer<PageDetail> m_detail;
    Connection m_modelChanged;
};

} // namespace vantorel
