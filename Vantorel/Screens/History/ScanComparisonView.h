#pragma once

// The comparison sheet: what changed between an earlier (base) and a later
// (head) scan of one website, in five tabs, with "Export…" and "Done". A
// window-modal dialog of 620 × 520; it loads its content once, when it is
// made, with one call to the model, and drops a result that arrives after
// it closed. Escape and "Done" close it; Return presses the focused button
// (Export, say), else "Done".

#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/Screens/ComparisonView.h>

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace vantorel {

class FindingListView;
class BusySpinner;
class EmptyState;
class SegmentedControl;

class ScanComparisonView : public QDialog {
    Q_OBJECT

public:
    ScanComparisonView(ScreenServices services, ScanRecord base, ScanRecord head,
                       QWidget* parent = nullptr);
    ~ScanComparisonView() override;

    const ComparisonView& view() const { return m_view; }
    // Switches the tab as the segmented picker does.
    void selectTab(ComparisonView::Tab tab);
    // The segment of a tab, or null when it has none.
    QToolButton* segment(ComparisonView::Tab tab) const;
    // The finding list of the current tab, when it shows one.
    FindingListView* findingList() const { return m_findingList; }

private:
    void loaded(std::shared_ptr<const ComparisonContent> content);
    void buildSegments();
    void showTab();

    ScreenServices m_services;
    ComparisonView m_view;

    QStackedWidget* m_body = nullptr;
    BusySpinner* m_spinner = nullptr;
    SegmentedControl* m_segments = nullptr;
    QStackedWidget* m_tabContent = nullptr;
    EmptyState* m_emptyState = nullptr;
    QPointer<QWidget> m_tabWidget;
    FindingListView* m_findingList = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_doneButton = nullptr;
};

} // namespace vantorel
