#pragma once

// The first result screen of a scan, on one scrolling page: what was
// scanned and when, the headline counts, what changed since the previous
// scan, the issue to fix first, the issue codes with their counts, what the
// crawl found out, and the agent readiness section. It loads the scan's
// results, then the comparison with the previous completed scan, and
// redraws when the model caches the results.

#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/ResultScreen.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/OverviewLoader.h>
#include <VantorelModel/Screens/OverviewViewModel.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace vantorel {

struct ScanContent;
struct ScanSummary;

class OverviewScreen : public ResultScreen {
    Q_OBJECT

public:
    OverviewScreen(ScreenServices services, const Project& project, const ScanRecord& scan,
                   QWidget* parent = nullptr);
    ~OverviewScreen() override;

    // A scan with another id starts the load again; the same scan with new
    // values (a changed status) only redraws.
    void showScan(const ScanRecord& scan) override;

    const ScanRecord& scan() const { return m_scan; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    QWidget* header();
    QWidget* statTiles(const ScanSummary& summary);
    // The start-here card, or in its place the lead of a scan that read
    // nothing of the site.
    QWidget* startHereBlock(const ScanContent& content);
    QWidget* leadBlock(const OverviewViewModel::Lead& lead);
    QWidget* issuesSection(const ScanSummary& summary);
    QWidget* crawlSection(const ScanContent& content);

    ScreenServices m_services;
    Project m_project;
    ScanRecord m_scan;
    // Once per turn of the event loop, and never inside the handler of a
    // button that the new layout replaces.
    RenderQueue m_renderQueue;
    std::unique_ptr<OverviewLoader> m_loader;
    Connection m_modelChanged;
    // The results the blocks were last laid out from.
    std::shared_ptr<const ScanContent> m_shownContent;
    // Whether a scan of the website ran when the screen was last drawn.
    bool m_shownScanRunning = false;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_blocks;
};

} // namespace vantorel
