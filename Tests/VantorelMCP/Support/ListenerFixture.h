#pragma once

// A real MCP listener on 127.0.0.1 with a scripted tool handler, and the
// phases it reports.

#include <Tests/VantorelMCP/Support/ScriptedToolHandler.h>
#include <VantorelMCP/Network/MCPListener.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantorel::testing {

// Records the phases a listener reports, from its I/O thread.
class PhaseRecorder {
public:
    MCPListener::PhaseHandler handler();
    // The first phase of that kind reported, waiting for it.
    template <typename Phase>
    std::optional<Phase> waitFor(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        std::optional<Phase> found;
        m_changed.wait_for(lock, timeout, [&] {
            for (const auto& phase : m_phases) {
                if (const auto* match = std::get_if<Phase>(&phase.value)) {
                    found = *match;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::vector<MCPServerPhase> phases() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<MCPServerPhase> m_phases;
};

// A port nothing listens on right now.
std::uint16_t unusedPort();

struct ListenerSetup {
    MCPAccessPolicy access{18472, false, false};
    std::optional<MCPAccessToken> token;
    MCPListener::Limits limits;
    // 0: an ephemeral port; the policy's port only names the Host accepted.
    std::uint16_t listenPort = 0;
    MCPListener::PeerOwnerLookup peerOwner;
    // None: the scripted handler, `RunningListener::tools`.
    std::shared_ptr<MCPToolHandler> tools;
    // None: the listener's own.
    std::shared_ptr<MCPRequestWorkers> workers;

    // The real tools on a port of their own, as an agent reaches them.
    static ListenerSetup serving(std::shared_ptr<MCPToolHandler> tools);
};

class RunningListener {
public:
    explicit RunningListener(ListenerSetup setup = {});
    ~RunningListener();

    // The port bound; 0 when the listener did not come up.
    std::uint16_t port() const { return m_port; }
    std::string endpoint() const { return MCPAccessPolicy::endpointURL(m_port); }
    MCPListener& listener() { return *m_listener; }
    MCPServer& server() { return *m_server; }
    ScriptedToolHandler& tools() { return *m_tools; }
    PhaseRecorder& phases() { return m_phases; }
    const ListenerSetup& setup() const { return m_setup; }

private:
    ListenerSetup m_setup;
    std::shared_ptr<ScriptedToolHandler> m_tools = std::make_shared<ScriptedToolHandler>();
    std::shared_ptr<MCPServer> m_server;
    PhaseRecorder m_phases;
    std::shared_ptr<MCPListener> m_listener;
    std::uint16_t m_port = 0;
};

} // namespace vantorel::testing
