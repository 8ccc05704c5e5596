#pragma once

// The real MCP listener and server on loopback, over a tool handler, for
// tests that talk to the tools as an agent does.

#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <VantorelMCP/Network/MCPListener.h>
#include <VantorelMCP/Server/MCPServer.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vantorel::testing {

class ServedTools {
public:
    explicit ServedTools(std::shared_ptr<MCPToolHandler> tools);
    ~ServedTools();
    ServedTools(const ServedTools&) = delete;
    ServedTools& operator=(const ServedTools&) = delete;

    std::uint16_t port() const { return m_port; }
    std::string endpoint() const { return MCPAccessPolicy::endpointURL(m_port); }
    MCPServer& server() { return *m_server; }

private:
    std::uint16_t m_port;
    PhaseRecorder m_phases;
    std::shared_ptr<MCPServer> m_server;
    std::shared_ptr<MCPListener> m_listener;
};

} // namespace vantorel::testing
