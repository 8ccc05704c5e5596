#pragma once

// The system's HTMLRenderer: headless Chromium (the web-view renderer of the
// design), driven over the DevTools protocol through a pipe.
//
// - One browser process per renderer, started on the first render and again
//   after it died; found as "chromium" on PATH unless a path is given.
//   Once no render has run for `idleLimit`, the browser (hundreds of
//   megabytes) ends with its profile folder, and the next render starts a
//   new one; a render that begins meanwhile never gets the one that ends.
//   When it is missing or cannot start, every render fails with
//   unavailablePrefix and the cause ("Chromium was not found."), and the
//   crawler goes on with the served HTML.
// - At most `maxConcurrent` renders at once, first come first served; each
//   has `timeout` from the moment it got its slot, and then fails with
//   "Rendering timed out after N seconds.". The limit covers every step,
//   including a script that never returns: the render's context is then
//   stopped and disposed before its slot is given back.
// - Each render gets a fresh browser context (nothing kept between pages or
//   scans), is served its HTML at the base URL without a second fetch, and,
//   unless the base URL's own host is private or local, cannot reach private
//   or local hosts (PrivateNetworkRules), WebSockets and service workers
//   included.
//
// Threading: there is no main thread here. A render runs its steps on the
// calling thread and blocks it; the browser's events are handled on the
// DevTools reader thread (see RenderSession); a thread of the renderer's own
// ends a browser left idle. The UI thread is never involved, so scans
// started over MCP render without a window.

#include <VantorelCore/Page/RenderUnavailable.h>
#include <VantorelCrawler/Render/HTMLRenderer.h>
#include <VantorelCrawler/Render/RenderSlots.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantorel {

class ChromiumBrowser;

class ChromiumRenderer final : public HTMLRenderer {
public:
    struct Viewport {
        double width = 1280;
        double height = 900;
        bool operator==(const Viewport&) const = default;
    };

    struct Options {
        // The longest a render may take after it got its slot.
        std::chrono::duration<double> timeout{15.0};
        // The pause after the page finished loading, before the first serialisation.
        std::chrono::duration<double> settle{0.4};
        // The pause between two serialisations while the document still changes.
        std::chrono::duration<double> pollInterval{0.25};
        std::int64_t maxConcurrent = 2;
        Viewport viewport;
        // How long the browser stays after the last render ended.
        std::chrono::duration<double> idleLimit{30.0};
        bool operator==(const Options&) const = default;
    };

    // What every render says while no browser can render it, the cause
    // after the colon: the network rules could not be set up, or the
    // browser could not be found, started or reached.
    static constexpr std::string_view unavailablePrefix = renderingUnavailablePrefix;
    static constexpr const char* networkRulesUnavailableText =
        "JavaScript rendering is unavailable: Chromium could not load its network rules.";
    // A render error that says no browser could render: the page itself
    // was never tried.
    static bool isUnavailableText(const std::optional<std::string>& renderError);
    static constexpr const char* couldNotRenderText = "Chromium could not render the page.";
    static constexpr const char* processStoppedText =
        "The page's web content process stopped while rendering.";
    static constexpr const char* noDocumentText = "The rendered page had no document.";
    // "Rendering timed out after N seconds.", N the whole seconds of `timeout`.
    static std::string timeoutText(std::chrono::duration<double> timeout);

    ChromiumRenderer();
    // `extraBrowserFlags` are for tests only.
    explicit ChromiumRenderer(Options options,
                              std::optional<std::filesystem::path> browserPath = {},
                              std::vector<std::string> extraBrowserFlags = {});
    ~ChromiumRenderer() override;

    std::string render(const std::string& html, const URL& baseURL, std::stop_token stop) override;
    RenderedDocument renderDocument(const std::string& html, const URL& baseURL,
                                    std::stop_token stop) override;

    const Options& options() const { return m_options; }

private:
    // The running browser, started when there is none; within `deadline`,
    // unless `stop` is requested first.
    std::shared_ptr<ChromiumBrowser> browser(std::chrono::steady_clock::time_point deadline,
                                             std::stop_token stop);
    // A render needs the browser from begin to end; none ends it meanwhile.
    void beginRender();
    void endRender();
    // The idle watch's thread: ends the browser each time it was left idle.
    void endIdleBrowsers();

    const Options m_options;
    const std::optional<std::filesystem::path> m_browserPath;
    const std::vector<std::string> m_extraBrowserFlags;
    RenderSlots m_slots;

    std::mutex m_launchMutex; // one launch at a time
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<ChromiumBrowser> m_browser;
    std::size_t m_rendersRunning = 0;
    std::chrono::steady_clock::time_point m_idleSince;
    bool m_closing = false;
    // Last, so that it has ended before the state it reads goes.
    std::thread m_idleWatch;
};

} // namespace vantorel
