#include <VantorelCrawler/Render/ChromiumBrowser.h>
#include <VantorelCrawler/Render/RenderSession.h>

namespace vantorel {

std::shared_ptr<ChromiumBrowser>
ChromiumBrowser::launch(const std::filesystem::path& executable,
                        const std::vector<std::string>& extraFlags) {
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

    // A cold start takes a second or two; one that takes far longer is broken.
    const auto reply =
        browser->connection().call("Browser.getVersion", Json::object(), {},
                                   DevToolsConnection::Clock::now() + std::chrono::seconds(20));
    if (!reply || !reply->ok)
        throw Error("Chromium did not answer.");
    std::string userAgent = reply->result.value("userAgent", std::string());
    if (const auto at = userAgent.find("HeadlessChrome"); at != std::string::npos)
        userAgent.replace(at, std::string_view("HeadlessChrome").size(), "Chrome");
    browser->m_userAgent = userAgent;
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

bool ChromiumBrowser::isUsable() const {
    return !m_broken && m_process->connection().isOpen();
}

void ChromiumBrowser::dispatch(const std::string& method, const Json& params,
                               const std::string& sessionId) {
    std::shared_ptr<RenderSession> session;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_routes.find(sessionId);
        if (it != m_routes.end())
            session = it->second.lock();
    }
    if (session)
        session->onEvent(method, params, sessionId);
}

} // namespace vantorel
