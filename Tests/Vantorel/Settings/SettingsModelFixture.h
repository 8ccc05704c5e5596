#pragma once

// An application model for the settings and onboarding tests: an in-memory
// store, an engine that scans only the pages of a local site, settings in memory, the
// MCP controller of MCPWidgetFixture, an update channel of the test's
// choice and the save dialog it sets, if any. A model made again, once the
// one before it is gone, finds what that one stored, as the application
// started again does.

#include <Tests/Vantorel/Settings/MCPWidgetFixture.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Platform/WorkerPool.h>
#include <VantorelStore/Store/ScanStore.h>

#include <atomic>
#include <memory>

namespace vantorel::testing {

struct SettingsModelFixture {
    std::shared_ptr<AppModel>
    make(std::shared_ptr<UpdateChannel> updates = std::make_shared<PendingDirectUpdateChannel>()) {
        if (!store) {
            auto next = std::make_shared<std::atomic<int>>(0);
            store = std::make_shared<ScanStore>(":memory:", std::make_shared<SystemClock>(),
                                                [next] { return "id-" + std::to_string(++*next); });
        }
        // Only the pages themselves: no renderer, no probes of other addresses.
        ScanDefaults defaults;
        defaults.renderJavaScript = false;
        defaults.crawl.checkAgentDiscovery = false;
        defaults.crawl.probeMissingPages = false;
        defaults.crawl.checkHTTPS = false;
        auto engine = std::make_shared<ScanEngine>(store, std::make_shared<CurlTransport>(120.0),
                                                   defaults, SiteAnalyzer(), nullptr, 1);
        crawler = std::make_shared<CrawlerSettings>(mcp.settings);
        auto model = AppModel::create(
            engine, crawler, std::move(updates),
            AppModel::Services{mcp.main, background ? background : std::make_shared<WorkerPool>(1),
                               mcp.settings, fileSaver});
        controller = mcp.make();
        model->setMCP(controller);
        return model;
    }

    MCPWidgetFixture mcp;
    std::shared_ptr<ScanStore> store;
    // The model's worker thread, when a test sets one before make(): one it
    // can hold the model's work on.
    std::shared_ptr<BackgroundExecutor> background;
    // The exports' save dialog, when a test sets one before make().
    std::shared_ptr<FileSaver> fileSaver;
    std::shared_ptr<CrawlerSettings> crawler;
    std::shared_ptr<MCPController> controller;
};

} // namespace vantorel::testing
