/*
 * Starts a real MCP server and listener on an unused loopback port and waits for the listening
 * phase, so a test can connect once the constructor returns.
 */
#include <Tests/VantorelEngine/Tools/ServedTools.h>

#include <gtest/gtest.h>

namespace vantorel::testing {

ServedTools::ServedTools(std::shared_ptr<MCPToolHandler> tools)
    : m_port(unusedPort()) {
    MCPServerConfiguration configuration;
    configuration.access = MCPAccessPolicy{m_port, false, false};
    m_server = std::make_shared<MCPServer>(configuration, std::nullopt, std::move(tools));
    m_listener = MCPListener::create(m_server, m_port, MCPAccessPolicy::BindScope::loopback, {},
                                     m_phases.handler());
    m_listener->start();
    EXPECT_TRUE(m_phases.waitFor<MCPServerPhase::Listening>()) << "the listener did not come up";
}

// The listener is let go first, while the server and phase recorder still exist.
ServedTools::~ServedTools() {
    m_listener.reset();
}

} // namespace vantorel::testing
