#pragma once

// One render in one browser context: the served HTML fulfilled as the main
// document at the base URL (nothing is fetched for it), the page's scripts
// run, the document serialised until two serialisations in a row agree,
// then the context is disposed with everything in it.
//
// The render's steps run on the calling thread; the browser's events reach
// onEvent on the DevTools reader thread, which answers paused requests at
// once: the main document with the served HTML; later main-frame
// navigations aborted (the first one is recorded); every other request
// checked by the private-network rules when the render blocks them. Frames
// in other processes, workers, shared workers (which the browser hands over
// by the render's context) and service workers are attached before they
// run, so that their requests pause as well. State shared by the two
// threads is guarded by the session's mutex.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Render/RenderedDocument.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

namespace vantorel {

class ChromiumBrowser;

class RenderSession : public std::enable_shared_from_this<RenderSession> {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        bool blocksPrivateNetworks = true;
        std::chrono::duration<double> settle{0.4};
        std::chrono::duration<double> pollInterval{0.25};
        double viewportWidth = 1280;
        double viewportHeight = 900;
    };

    // Thrown by run() when `deadline` passed; the renderer turns it into
    // its time-out message.
    struct DeadlineReached {};

    RenderSession(std::shared_ptr<ChromiumBrowser> browser, Settings settings);

    // The whole render; the browser context is disposed on every way out.
    // Throws DeadlineReached, Cancelled, HTMLRenderFailure or DevToolsError.
    RenderedDocument run(const std::string& html, const URL& baseURL, Clock::time_point deadline,
                         std::stop_token stop);

    // Called on the DevTools reader thread; never waits.
    void onEvent(const std::string& method, const Json& params, const std::string& sessionId);

    // The script whose result is the rendered document.
    static constexpr const char* serialisationScript =
        "(document.doctype ? new XMLSerializer().serializeToString(document.doctype) : '') + "
        "document.documentElement.outerHTML";

private:
    enum class Load { pending, finished, failed, crashed };

    Json call(const std::string& method, Json params, const std::string& sessionId);
    void pause(std::chrono::duration<double> duration);
    void waitForLoad();
    std::string serialise();
    std::optional<URL> navigationTarget(const URL& baseURL);
    void setUp();
    void tearDown(bool stuck);

    void onRequestPaused(const Json& params, const std::string& sessionId);
    void onAttached(const Json& params, const std::string& sessionId);

    std::shared_ptr<ChromiumBrowser> m_browser;
    Settings m_settings;
    Clock::time_point m_deadline;
    std::stop_token m_stop;

    std::string m_contextID;
    std::string m_targetID; // also the main frame's id
    std::string m_sessionID;

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Json m_fulfilment;
    bool m_documentServed = false;
    bool m_committed = false;
    // A later main-frame document committed over the served one.
    bool m_documentReplaced = false;
    std::optional<std::string> m_attemptedNavigation;
    Load m_load = Load::pending;
    std::set<std::string> m_childSessions;
    bool m_tornDown = false;
};

} // namespace vantorel
