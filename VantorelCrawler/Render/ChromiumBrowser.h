#pragma once

// The running browser a ChromiumRenderer renders in: the process and its
// DevTools link, the WebSocket gate, the browser's own user agent, and the
// table that routes each DevTools session's events to its render.

#include <VantorelCrawler/Render/ChromiumProcess.h>
#include <VantorelCrawler/Render/WebSocketGate.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

namespace vantorel {

class RenderSession;

class ChromiumBrowser {
public:
    // Starts Chromium and asks it for its version. Throws Error when that
    // fails, Cancelled when `stop` is requested first.
    static std::shared_ptr<ChromiumBrowser> launch(const std::filesystem::path& executable,
                                                   const std::vector<std::string>& extraFlags,
                                                   DevToolsConnection::Clock::time_point answerBy,
                                                   std::stop_token stop = {});
    ~ChromiumBrowser();

    DevToolsConnection& connection() { return m_process->connection(); }

    // The browser's ordinary user agent: headless Chromium's own without its
    // "Headless" marker, so that pages see what a browser would show them.
    const std::string& userAgent() const { return m_userAgent; }
    std::string webSocketProxyRules() const { return m_gate->proxyRules(); }

    // Events of `sessionId` go to `session` until unrouted.
    void route(const std::string& sessionId, const std::shared_ptr<RenderSession>& session);
    void unroute(const std::string& sessionId);
    // Shared workers belong to no page: the browser reports them, and they
    // go to the render whose browser context made them.
    void routeContext(const std::string& contextId, const std::shared_ptr<RenderSession>& session);
    void unrouteContext(const std::string& contextId);

    // A browser whose link closed, or that did not answer its teardown, is
    // replaced for the next render; renders still running keep this one.
    bool isUsable() const;
    void markBroken() { m_broken = true; }

private:
    ChromiumBrowser() = default;
    void dispatch(const std::string& method, const Json& params, const std::string& sessionId);

    std::unique_ptr<WebSocketGate> m_gate;
    std::unique_ptr<ChromiumProcess> m_process;
    std::string m_userAgent;
    std::atomic<bool> m_broken = false;

    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<RenderSession>> m_routes;
    std::map<std::string, std::weak_ptr<RenderSession>> m_contexts;
};

} // namespace vantorel
