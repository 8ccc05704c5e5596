#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCrawler/Render/ChromiumBrowser.h>
#include <VantorelCrawler/Render/RenderSession.h>

namespace vantorel {

namespace {

std::string textOf(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::shared_ptr<ChromiumBrowser>
ChromiumBrowser::launch(const std::filesystem::path& executable,
                        const std::vector<std::string>& extraFlags,
                        DevToolsConnection::Clock::time_point answerBy, std::stop_token stop) {
    std::shared_ptr<ChromiumBrowser> browser(new ChromiumBrowser());
    browser->m_gate = std::make_unique<WebSocketGate>();
    // The event handler holds no strong reference: the browser owns the link.
    std::weak_ptr<ChromiumBrowser> weak = browser;
    browser->m_process = ChromiumProcess::launch(
        executable, extraFlags,
        [weak](const std::string& method, const Json& params, const std::string& session) {
            if (auto self = weak.lock())
                self->dispatch(method, params, session);
        });

    const auto reply =
        browser->connection().call("Browser.getVersion", Json::object(), {}, answerBy, stop);
    if (stop.stop_requested())
        throw Cancelled();
    if (!reply || !reply->ok)
        throw Error("Chromium did not answer.");
    std::string userAgent = reply->result.value("userAgent", std::string());
    if (const auto at = userAgent.find("HeadlessChrome"); at != std::string::npos)
        userAgent.replace(at, std::string_view("HeadlessChrome").size(), "Chrome");
    browser->m_userAgent = userAgent;

    // A shared worker is no page's child, so no page's auto-attach holds it:
    // the browser holds every one before it runs, until its render has made
    // its requests pause for the checks.
    const auto attaching =
        browser->connection().call("Target.setAutoAttach",
                                   Json{{"autoAttach", true},
                                        {"waitForDebuggerOnStart", true},
                                        {"flatten", true},
                                        {"filter", Json::array({Json{{"type", "shared_worker"}}})}},
                                   {}, answerBy, stop);
    if (stop.stop_requested())
        throw Cancelled();
    if (!attaching || !attaching->ok)
        throw Error("Chromium did not answer.");
    return browser;
}

ChromiumBrowser::~ChromiumBrowser() {
    // The process (and with it the link and its threads) goes before the gate.
    m_process.reset();
    m_gate.reset();
}

void ChromiumBrowser::route(const std::string& sessionId,
                            const std::shared_ptr<RenderSession>& session) {
    std::lock_guard lock(m_mutex);
    m_routes[sessionId] = session;
}

void ChromiumBrowser::unroute(const std::string& sessionId) {
    std::lock_guard lock(m_mutex);
    m_routes.erase(sessionId);
}

void ChromiumBrowser::routeContext(const std::string& contextId,
                                   const std::shared_ptr<RenderSession>& session) {
    std::lock_guard lock(m_mutex);
    m_contexts[contextId] = session;
}

void ChromiumBrowser::unrouteContext(const std::string& contextId) {
    std::lock_guard lock(m_mutex);
    m_contexts.erase(contextId);
}

bool ChromiumBrowser::isUsable() const {
    return !m_broken && m_process->connection().isOpen();
}

void ChromiumBrowser::dispatch(const std::string& method, const Json& params,
                               const std::string& sessionId) {
    std::shared_ptr<RenderSession> session;
    {
        std::lock_guard lock(m_mutex);
        if (sessionId.empty() && method == "Target.attachedToTarget") {
            // Attached by the browser: a shared worker, which stays held
            // unless a render of its context takes it on.
            // (The browser also reports here the pages a render attaches to.)
            const auto info = params.find("targetInfo");
            if (info != params.end() && textOf(*info, "type") == "shared_worker") {
                const auto it = m_contexts.find(textOf(*info, "browserContextId"));
                if (it != m_contexts.end())
                    session = it->second.lock();
            }
        } else if (const auto it = m_routes.find(sessionId); it != m_routes.end()) {
            session = it->second.lock();
        }
    }
    if (session)
        session->onEvent(method, params, sessionId);
}

} // namespace vantorel
