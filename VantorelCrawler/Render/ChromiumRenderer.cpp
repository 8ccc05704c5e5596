#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Render/ChromiumBrowser.h>
#include <VantorelCrawler/Render/ChromiumProcess.h>
#include <VantorelCrawler/Render/ChromiumRenderer.h>
#include <VantorelCrawler/Render/HTMLRenderFailure.h>
#include <VantorelCrawler/Render/PrivateNetworkRules.h>
#include <VantorelCrawler/Render/RenderSession.h>

#include <cmath>

namespace vantorel {

std::string ChromiumRenderer::timeoutText(std::chrono::duration<double> timeout) {
    const double seconds = std::floor(std::max(0.0, timeout.count()));
    return "Rendering timed out after " + std::to_string(static_cast<std::int64_t>(seconds)) +
           " seconds.";
}

bool ChromiumRenderer::isUnavailableText(const std::optional<std::string>& renderError) {
    return renderError && isRenderingUnavailable(*renderError);
}

ChromiumRenderer::ChromiumRenderer()
    : ChromiumRenderer(Options{}) {}

ChromiumRenderer::ChromiumRenderer(Options options,
                                   std::optional<std::filesystem::path> browserPath,
                                   std::vector<std::string> extraBrowserFlags)
    : m_options(options)
    , m_browserPath(std::move(browserPath))
    , m_extraBrowserFlags(std::move(extraBrowserFlags))
    , m_slots(static_cast<std::size_t>(std::max<std::int64_t>(1, options.maxConcurrent)))
    , m_idleWatch([this] { endIdleBrowsers(); }) {}

ChromiumRenderer::~ChromiumRenderer() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_idleWatch.join();
    // A browser still running ends with m_browser.
}

void ChromiumRenderer::beginRender() {
    std::lock_guard lock(m_mutex);
    ++m_rendersRunning;
}

void ChromiumRenderer::endRender() {
    {
        std::lock_guard lock(m_mutex);
        if (--m_rendersRunning == 0)
            m_idleSince = std::chrono::steady_clock::now();
    }
    m_changed.notify_all();
}

void ChromiumRenderer::endIdleBrowsers() {
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, m_options.idleLimit.count())));
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        if (!m_browser || m_rendersRunning > 0) {
            m_changed.wait(lock);
            continue;
        }
        const auto endAt = m_idleSince + limit;
        if (std::chrono::steady_clock::now() < endAt) {
            m_changed.wait_until(lock, endAt);
            continue;
        }
        // Taken away under the lock, so that a render beginning now starts
        // a new browser; ended outside it, since the process may take
        // seconds to go.
        std::shared_ptr<ChromiumBrowser> idle = std::move(m_browser);
        lock.unlock();
        idle.reset();
        lock.lock();
    }
}

std::shared_ptr<ChromiumBrowser>
ChromiumRenderer::browser(std::chrono::steady_clock::time_point deadline, std::stop_token stop) {
    std::lock_guard launching(m_launchMutex);
    {
        std::lock_guard lock(m_mutex);
        if (m_browser && m_browser->isUsable())
            return m_browser;
    }
    std::shared_ptr<ChromiumBrowser> started;
    try {
        const auto executable = m_browserPath ? m_browserPath : ChromiumProcess::findOnPath();
        if (!executable)
            throw Error(ChromiumProcess::notFoundText);
        started = ChromiumBrowser::launch(*executable, m_extraBrowserFlags, deadline, stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const Error& error) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw RenderSession::DeadlineReached{};
        // The launch's own words say what to mend: install the browser, or
        // see why it would not start.
        throw HTMLRenderFailure(std::string(unavailablePrefix) + error.description());
    }
    std::lock_guard lock(m_mutex);
    m_browser = started;
    return started;
}

std::string ChromiumRenderer::render(const std::string& html, const URL& baseURL,
                                     std::stop_token stop) {
    return renderDocument(html, baseURL, std::move(stop)).html;
}

RenderedDocument ChromiumRenderer::renderDocument(const std::string& html, const URL& baseURL,
                                                  std::stop_token stop) {
    beginRender();
    struct RenderEnd {
        ChromiumRenderer& renderer;
        ~RenderEnd() { renderer.endRender(); }
    } ended{*this};
    m_slots.acquire();
    struct SlotRelease {
        RenderSlots& slots;
        ~SlotRelease() { slots.release(); }
    } release{m_slots};

    // The time limit runs from the moment the slot was granted.
    const auto deadline =
        RenderSession::Clock::now() +
        std::chrono::duration_cast<RenderSession::Clock::duration>(
            std::chrono::duration<double>(std::max(0.0, m_options.timeout.count())));
    // A page on a private or local host keeps its own resources.
    const bool blocking = !SiteURL::isPrivateOrLocalHost(
        baseURL.hostIsIPv6Literal() ? "[" + baseURL.host().value_or("") + "]"
                                    : baseURL.host().value_or(""));
    try {
        if (stop.stop_requested())
            throw Cancelled();
        if (blocking && !PrivateNetworkRules::available())
            throw HTMLRenderFailure(networkRulesUnavailableText);
        if (!SiteURL::isHTTPScheme(baseURL.scheme()))
            throw HTMLRenderFailure(couldNotRenderText);
        auto session = std::make_shared<RenderSession>(
            browser(deadline, stop),
            RenderSession::Settings{.blocksPrivateNetworks = blocking,
                                    .settle = m_options.settle,
                                    .pollInterval = m_options.pollInterval,
                                    .viewportWidth = m_options.viewport.width,
                                    .viewportHeight = m_options.viewport.height});
        return session->run(html, baseURL, deadline, stop);
    } catch (const RenderSession::DeadlineReached&) {
        throw HTMLRenderFailure(timeoutText(m_options.timeout));
    }
}

} // namespace vantorel
