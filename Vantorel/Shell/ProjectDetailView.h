#pragma once

// The detail column for one website: the "No scans yet" state, the first
// scan's progress, or the result screen of the shown scan with a progress
// banner while a rescan runs; the window title; and the toolbar's section
// switch, Rescan or Stop Scan, and Export menu. Built by the main view for
// one website and rebuilt when another is selected; everything else it
// shows follows the model.

#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <Vantorel/Shell/ScreenHost.h>
#include <VantorelModel/Screens/ProjectDetailState.h>

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace vantorel {

class ScanProgressPanel;
class SegmentedControl;

class ProjectDetailView : public QWidget {
    Q_OBJECT

public:
    // Fills `toolBar` while it lives.
    ProjectDetailView(ScreenServices services, Project project, QToolBar* toolBar,
                      ScreenHost::Factory factory = {}, QWidget* parent = nullptr);
    ~ProjectDetailView() override;

    const Project& project() const { return m_project; }
    const ProjectDetailState& state() const { return m_state; }
    ScreenHost* screenHost() const { return m_host; }
    // The main part on show: the "No scans yet" state, the first scan's part or the host.
    QWidget* mainPart() const;
    QWidget* noScansPart() const { return m_noScans; }
    QWidget* firstScanPart() const { return m_firstScan; }
    QWidget* banner() const { return m_bannerHolder; }
    // Shown only while a scan runs beside the shown one.
    ScanProgressPanel* bannerPanel() const { return m_banner; }
    ScanProgressPanel* firstScanPanel() const { return m_firstScanPanel; }

    QToolButton* rescanButton() const { return m_rescan; }
    QToolButton* stopButton() const { return m_stop; }
    QToolButton* exportButton() const { return m_export; }
    SegmentedControl* sectionSwitch() const { return m_sectionSwitch; }
    // The shown screen's search field in the toolbar, if it has one.
    QLineEdit* searchField() const { return m_searchField; }

    // Redraws from the model now (it also does so after each model change).
    void render();

    // The height of this view's part of the toolbar, whatever it holds: the
    // main view keeps the toolbar this tall without a website too.
    static int toolBarPartHeight();

private:
    void placeSearchField(QLineEdit* field);
    void rescan();
    void stop(const std::string& scanID);
    void exportShown(ExportFormat format);

    ScreenServices m_services;
    Project m_project;
    ProjectDetailState m_state;
    RenderQueue m_renderQueue;
    Connection m_modelChanged;

    QPointer<QToolBar> m_toolBar;
    QAction* m_toolBarContent = nullptr;
    SegmentedControl* m_sectionSwitch = nullptr;
    QToolButton* m_rescan = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_export = nullptr;
    QHBoxLayout* m_searchSlot = nullptr;
    QPointer<QLineEdit> m_searchField;

    // The banner's and the first scan's panels stop the scan they show at the moment.
    QWidget* m_bannerHolder = nullptr;
    ScanProgressPanel* m_banner = nullptr;
    std::string m_bannerScanID;
    QStackedWidget* m_main = nullptr;
    EmptyState* m_noScans = nullptr;
    QWidget* m_firstScan = nullptr;
    ScanProgressPanel* m_firstScanPanel = nullptr;
    std::string m_firstScanID;
    ScreenHost* m_host = nullptr;
};

} // namespace vantorel
