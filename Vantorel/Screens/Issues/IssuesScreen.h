#pragma once

// The Issues section of a website: the findings of one scan in a table with
// five filters (the scope and issue code live in the application model),
// sortable columns, a context menu, the empty states and the inspector.
// Holds only view state; every change of the model's filters goes through
// its setters.

#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/ResultScreen.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/Screens/ColumnFit.h>
#include <VantorelModel/Screens/IssuesViewState.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace vantorel {

class SideColumnFit;

class EmptyState;
class FindingDetail;
class SegmentedPicker;
class FindingsTableModel;

class IssuesScreen : public ResultScreen {
    Q_OBJECT

public:
    IssuesScreen(ScreenServices services, const Project& project, const ScanRecord& scan,
                 QWidget* parent = nullptr);
    ~IssuesScreen() override;

    void showScan(const ScanRecord& scan) override;
    QWidget* focusTarget() const override;

    // The search field for the window toolbar ("Filter by URL or text").
    // The screen owns it: the host places it and it goes with the screen.
    QLineEdit* searchField() const { return m_search; }

    const IssuesViewState& viewState() const { return m_state; }
    const ScanRecord& scan() const { return m_scan; }
    QTableView* table() const { return m_table; }
    FindingDetail* detail() const { return m_detail; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFilterBar();
    QWidget* buildEmptyState(QWidget* parent, QLabel*& title, QLabel*& message,
                             QPushButton*& button);
    void render();
    void renderFilterBar(const ScanContent& content);
    void renderInspector(const ScanContent& content);
    void selectionChangedInTable();
    void showContextMenu(const QPoint& position);

    ScreenServices m_services;
    Project m_project;
    ScanRecord m_scan;
    IssuesViewState m_state;
    RenderQueue m_renderQueue;

    std::shared_ptr<const ScanContent> m_content;
    std::unique_ptr<FindingSortKeys> m_keys;
    std::vector<FindingRow> m_rows;
    std::optional<std::size_t> m_offeredFindingCount;
    std::optional<IssuesEmptyState> m_emptyState;
    // What the columns' texts take in the loaded scan, and whether the
    // table was last fitted beside an inspector showing a finding's detail.
    std::vector<ColumnFit::TextWidths> m_textWidths;
    std::optional<bool> m_fittedForInspectorDetail;
    bool m_rendering = false;
    Connection m_modelChanges;

    std::vector<ScopePickerEntry> m_scopeEntries;
    std::vector<SeveritySegment> m_segments;
    std::vector<CodePickerEntry> m_codeEntries;
    std::vector<PagesPickerEntry> m_pagesEntries;

    QPointer<QLineEdit> m_search;
    QStackedWidget* m_pages = nullptr;
    QSplitter* m_splitter = nullptr;
    SideColumnFit* m_inspectorFit = nullptr;
    QComboBox* m_scopePicker = nullptr;
    SegmentedPicker* m_severityControl = nullptr;
    QComboBox* m_codePicker = nullptr;
    QComboBox* m_pagesPicker = nullptr;
    QPushButton* m_clearFilters = nullptr;
    QToolButton* m_inspectorToggle = nullptr;
    QStackedWidget* m_underBar = nullptr;
    QTableView* m_table = nullptr;
    FindingsTableModel* m_tableModel = nullptr;
    EmptyState* m_emptyView = nullptr;
    QStackedWidget* m_inspector = nullptr;
    FindingDetail* m_detail = nullptr;
};

} // namespace vantorel
