#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Base64.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Render/ChromiumBrowser.h>
#include <VantorelCrawler/Render/ChromiumRenderer.h>
#include <VantorelCrawler/Render/HTMLRenderFailure.h>
#include <VantorelCrawler/Render/PrivateNetworkRules.h>
#include <VantorelCrawler/Render/RenderSession.h>

namespace vantorel {

namespace {

// How long a disposal may take before the browser counts as wedged.
constexpr auto teardownLimit = std::chrono::seconds(5);

std::string textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The URL's text without its fragment; its absolute string when the
// components do not form one.
std::string withoutFragment(const URL& url) {
    URLComponents components = url.components();
    components.fragment.reset();
    return components.string().value_or(url.absoluteString());
}

Json allRequestsPattern() {
    return Json{{"patterns", Json::array({Json{{"urlPattern", "*"}}})}};
}

Json autoAttach() {
    // Frames in other processes, workers and service workers are held
    // before they run, until their requests pause too.
    return Json{{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}};
}

} // namespace

RenderSession::RenderSession(std::shared_ptr<ChromiumBrowser> browser, Settings settings)
    : m_browser(std::move(browser))
    , m_settings(settings) {}

RenderedDocument RenderSession::run(const std::string& html, const URL& baseURL,
                                    Clock::time_point deadline, std::stop_token stop) {
    m_deadline = deadline;
    m_stop = std::move(stop);
    {
        std::lock_guard lock(m_mutex);
        // The served text is already decoded: serve it as UTF-8 so that a meta
        // charset cannot decode it a second time.
        m_fulfilment = Json{
            {"responseCode", 200},
            {"responseHeaders",
             Json::array({Json{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}})},
            {"body", Text::base64Encoded(html)},
        };
    }
    try {
        if (m_stop.stop_requested())
            throw Cancelled();
        setUp();
        try {
            // The page replaces the blank one it was opened with, as a web
            // view that loads a document has no earlier history entry:
            // history.back() cannot take the page away from its document.
            const Json navigation =
                call("Runtime.evaluate",
                     Json{{"expression",
                           "location.replace(" + writeJSON(Json(baseURL.absoluteString())) + ")"}},
                     m_sessionID);
            if (navigation.contains("exceptionDetails"))
                throw HTMLRenderFailure(ChromiumRenderer::couldNotRenderText);
        } catch (const DevToolsError&) {
            throw HTMLRenderFailure(ChromiumRenderer::couldNotRenderText);
        }
        waitForLoad();
        pause(m_settings.settle);
        std::string previous = serialise();
        std::string current;
        for (;;) {
            pause(m_settings.pollInterval);
            current = serialise();
            if (current == previous)
                break;
            previous = std::move(current);
        }
        {
            // A navigation that needs no request (about:blank, a blob) is
            // not held back by the request checks and commits in place of
            // the served document; what is left is not the page.
            std::lock_guard lock(m_mutex);
            if (m_documentReplaced)
                throw HTMLRenderFailure(ChromiumRenderer::couldNotRenderText);
        }
        RenderedDocument document{.html = std::move(current),
                                  .navigatedTo = navigationTarget(baseURL)};
        tearDown(false);
        return document;
    } catch (const DeadlineReached&) {
        tearDown(true);
        throw;
    } catch (const Cancelled&) {
        tearDown(true);
        throw;
    } catch (...) {
        tearDown(false);
        throw;
    }
}

Json RenderSession::call(const std::string& method, Json params, const std::string& sessionId) {
    auto reply =
        m_browser->connection().call(method, std::move(params), sessionId, m_deadline, m_stop);
    if (!reply) {
        if (m_stop.stop_requested())
            throw Cancelled();
        if (Clock::now() >= m_deadline)
            throw DeadlineReached{};
        m_browser->markBroken();
        throw HTMLRenderFailure(ChromiumRenderer::couldNotRenderText);
    }
    if (!reply->ok)
        throw DevToolsError(reply->error);
    return std::move(reply->result);
}

void RenderSession::pause(std::chrono::duration<double> duration) {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(duration);
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, m_stop, std::min(until, m_deadline), [] { return false; });
    if (m_stop.stop_requested())
        throw Cancelled();
    if (until > m_deadline && Clock::now() >= m_deadline)
        throw DeadlineReached{};
}

void RenderSession::setUp() {
    DevToolsConnection& link = m_browser->connection();
    const bool blocking = m_settings.blocksPrivateNetworks;
    try {
        Json context{{"disposeOnDetach", true}};
        if (blocking) {
            // WebSockets, which never pause, go through the gate; loopback too.
            context["proxyServer"] = m_browser->webSocketProxyRules();
            context["proxyBypassList"] = "<-loopback>";
        }
        m_contextID = textOf(call("Target.createBrowserContext", context, {}), "browserContextId");
        m_browser->routeContext(m_contextID, shared_from_this());
        if (!blocking) {
            // A page on a private host loads its own resources, as it would
            // without the rules; the engine's own local-network checks
            // would stop some of them.
            for (const char* permission : {"localNetworkAccess", "localNetwork", "loopbackNetwork"})
                link.post("Browser.grantPermissions",
                          Json{{"permissions", Json::array({permission})},
                               {"browserContextId", m_contextID}});
        }
        link.post("Browser.setDownloadBehavior",
                  Json{{"behavior", "deny"}, {"browserContextId", m_contextID}});
        m_targetID =
            textOf(call("Target.createTarget",
                        Json{{"url", "about:blank"}, {"browserContextId", m_contextID}}, {}),
                   "targetId");
        m_sessionID = textOf(
            call("Target.attachToTarget", Json{{"targetId", m_targetID}, {"flatten", true}}, {}),
            "sessionId");
        m_browser->route(m_sessionID, shared_from_this());

        link.post("Emulation.setUserAgentOverride", Json{{"userAgent", m_browser->userAgent()}},
                  m_sessionID);
        link.post("Emulation.setDeviceMetricsOverride",
                  Json{{"width", static_cast<std::int64_t>(m_settings.viewportWidth)},
                       {"height", static_cast<std::int64_t>(m_settings.viewportHeight)},
                       {"deviceScaleFactor", 1},
                       {"mobile", false}},
                  m_sessionID);
        link.post("Inspector.enable", Json::object(), m_sessionID);
        call("Fetch.enable", allRequestsPattern(), m_sessionID);
        call("Page.enable", Json::object(), m_sessionID);
        call("Target.setAutoAttach", autoAttach(), m_sessionID);
    } catch (const DevToolsError&) {
        throw HTMLRenderFailure(ChromiumRenderer::couldNotRenderText);
    }
}

void RenderSession::waitForLoad() {
    Load load;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_until(lock, m_stop, m_deadline, [&] { return m_load != Load::pending; });
        load = m_load;
    }
    if (load == Load::pending) {
        if (m_stop.stop_requested())
            throw Cancelled();
        throw DeadlineReached{};
    }
    if (load == Load::failed)
        throw HTMLRenderFailure(ChromiumRenderer::couldNotRenderText);
    if (load == Load::crashed)
        throw HTMLRenderFailure(ChromiumRenderer::processStoppedText);
}

std::string RenderSession::serialise() {
    const Json evaluation =
        call("Runtime.evaluate", Json{{"expression", serialisationScript}, {"returnByValue", true}},
             m_sessionID);
    if (const auto details = evaluation.find("exceptionDetails"); details != evaluation.end()) {
        std::string text;
        if (const auto exception = details->find("exception"); exception != details->end())
            text = textOf(*exception, "description");
        if (text.empty())
            text = textOf(*details, "text");
        throw DevToolsError(text.empty() ? "The page's script failed." : text);
    }
    const auto result = evaluation.find("result");
    if (result == evaluation.end() || textOf(*result, "type") != "string")
        throw HTMLRenderFailure(ChromiumRenderer::noDocumentText);
    return textOf(*result, "value");
}

std::optional<URL> RenderSession::navigationTarget(const URL& baseURL) {
    std::vector<std::string> candidates;
    {
        std::lock_guard lock(m_mutex);
        if (m_attemptedNavigation)
            candidates.push_back(*m_attemptedNavigation);
    }
    // The current address, which the history interface changes without a navigation.
    const Json history = call("Page.getNavigationHistory", Json::object(), m_sessionID);
    const auto entries = history.find("entries");
    const auto index = history.find("currentIndex");
    if (entries != history.end() && entries->is_array() && index != history.end() &&
        index->is_number_integer()) {
        const auto at = index->get<std::int64_t>();
        if (at >= 0 && static_cast<std::size_t>(at) < entries->size())
            candidates.push_back(textOf((*entries)[static_cast<std::size_t>(at)], "url"));
    }

    const std::string baseText = withoutFragment(baseURL);
    for (const auto& candidate : candidates) {
        auto url = URL::parse(candidate);
        if (!url)
            url = URL::parseLenient(candidate);
        if (!url)
            continue;
        if (!SiteURL::isHTTPScheme(url->scheme()))
            continue;
        if (withoutFragment(*url) == baseText)
            continue;
        // No address with credentials leaves the renderer.
        URLComponents components = url->components();
        components.user.reset();
        components.password.reset();
        return URL::fromComponents(std::move(components));
    }
    return std::nullopt;
}

void RenderSession::tearDown(bool stuck) {
    DevToolsConnection& link = m_browser->connection();
    // A script that never yields would hold the page; stop it first.
    if (stuck && !m_sessionID.empty())
        link.post("Runtime.terminateExecution", Json::object(), m_sessionID);
    std::set<std::string> children;
    {
        std::lock_guard lock(m_mutex);
        m_tornDown = true;
        children.swap(m_childSessions);
    }
    for (const auto& child : children)
        m_browser->unroute(child);
    if (!m_sessionID.empty())
        m_browser->unroute(m_sessionID);
    if (m_contextID.empty())
        return;
    m_browser->unrouteContext(m_contextID);
    const auto reply =
        link.call("Target.disposeBrowserContext", Json{{"browserContextId", m_contextID}}, {},
                  Clock::now() + teardownLimit);
    if (!reply)
        m_browser->markBroken();
}

void RenderSession::onEvent(const std::string& method, const Json& params,
                            const std::string& sessionId) {
    if (method == "Fetch.requestPaused")
        return onRequestPaused(params, sessionId);
    if (method == "Target.attachedToTarget")
        return onAttached(params, sessionId);
    if (method == "Target.detachedFromTarget") {
        const std::string child = textOf(params, "sessionId");
        m_browser->unroute(child);
        std::lock_guard lock(m_mutex);
        m_childSessions.erase(child);
        return;
    }
    if (method == "Page.javascriptDialogOpening") {
        // No one answers dialogs: dismiss them, as a web view without a UI does.
        m_browser->connection().post("Page.handleJavaScriptDialog", Json{{"accept", false}},
                                     sessionId);
        return;
    }
    if (sessionId != m_sessionID)
        return;
    std::lock_guard lock(m_mutex);
    if (method == "Page.frameNavigated") {
        const auto frame = params.find("frame");
        if (frame == params.end() || textOf(*frame, "id") != m_targetID)
            return;
        if (m_committed)
            m_documentReplaced = true;
        m_committed = true;
        return;
    } else if (method == "Page.loadEventFired" ||
               (method == "Page.frameStoppedLoading" && textOf(params, "frameId") == m_targetID &&
                m_committed)) {
        // A navigation the page starts while its document is still being
        // parsed stops the parser (as the HTML standard has it), so no load
        // event follows once that navigation is cancelled; the frame's
        // loading has stopped all the same.
        if (m_load == Load::pending)
            m_load = Load::finished;
    } else if (method == "Inspector.targetCrashed") {
        if (m_load == Load::pending)
            m_load = Load::crashed;
    } else if (method == "Page.frameRequestedNavigation") {
        // The page asked the main frame to go elsewhere; only the first
        // attempt is kept, whatever its scheme. Before the served document
        // has committed, the request is the render's own.
        if (textOf(params, "frameId") == m_targetID &&
            textOf(params, "disposition") == "currentTab" && m_committed && !m_attemptedNavigation)
            m_attemptedNavigation = textOf(params, "url");
        return;
    } else {
        return;
    }
    m_changed.notify_all();
}

void RenderSession::onRequestPaused(const Json& params, const std::string& sessionId) {
    DevToolsConnection& link = m_browser->connection();
    const std::string requestID = textOf(params, "requestId");
    const bool mainDocument = sessionId == m_sessionID &&
                              textOf(params, "resourceType") == "Document" &&
                              textOf(params, "frameId") == m_targetID;
    if (mainDocument) {
        Json fulfilment;
        {
            std::lock_guard lock(m_mutex);
            if (!m_documentServed) {
                m_documentServed = true;
                fulfilment = m_fulfilment;
            }
        }
        if (fulfilment.is_null()) {
            // Any later main-frame navigation is cancelled: the served
            // document stays.
            link.post("Fetch.failRequest",
                      Json{{"requestId", requestID}, {"errorReason", "Aborted"}}, sessionId);
        } else {
            fulfilment["requestId"] = requestID;
            link.post("Fetch.fulfillRequest", std::move(fulfilment), sessionId);
        }
        return;
    }
    std::string url;
    if (const auto request = params.find("request"); request != params.end())
        url = textOf(*request, "url");
    if (m_settings.blocksPrivateNetworks && PrivateNetworkRules::blocks(url)) {
        link.post("Fetch.failRequest",
                  Json{{"requestId", requestID}, {"errorReason", "BlockedByClient"}}, sessionId);
        return;
    }
    link.post("Fetch.continueRequest", Json{{"requestId", requestID}}, sessionId);
}

void RenderSession::onAttached(const Json& params, const std::string&) {
    const std::string child = textOf(params, "sessionId");
    const auto info = params.find("targetInfo");
    if (child.empty() || info == params.end())
        return;
    const std::string type = textOf(*info, "type");
    DevToolsConnection& link = m_browser->connection();
    if (type == "page" || type == "tab") {
        // A new window from the page: never shown, never loaded.
        link.post("Target.closeTarget", Json{{"targetId", textOf(*info, "targetId")}});
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_tornDown)
            return;
        m_childSessions.insert(child);
    }
    m_browser->route(child, shared_from_this());
    // Workers have no Fetch domain of their own; their requests pause in
    // the page. Frames and service workers pause here.
    // Frames in other processes and workers the page does not own do not
    // inherit the page's user agent.
    link.post("Network.setUserAgentOverride", Json{{"userAgent", m_browser->userAgent()}}, child);
    link.post("Fetch.enable", allRequestsPattern(), child);
    link.post("Target.setAutoAttach", autoAttach(), child);
    link.post("Runtime.runIfWaitingForDebugger", Json::object(), child);
}

} // namespace vantorel
