#pragma once

// What the MCP controller needs of a listener, so that it can be tested
// against one that the test drives: start, stop with a report, stop with a
// completion once the port is free. The application's listener is the
// asio MCPListener.

#include <VantorelMCP/Access/MCPAccessPolicy.h>
#include <VantorelMCP/Network/MCPListener.h>
#include <VantorelMCP/Network/MCPRequestWorkers.h>
#include <VantorelMCP/Server/MCPServer.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantorel {

class MCPListenerControl {
public:
    virtual ~MCPListenerControl() = default;

    // As MCPListener: each only schedules its work; phases and the
    // completion arrive on the listener's own thread.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void stop(std::function<void()> completion) = 0;
    // The application's end, as MCPListener::end: waits until the requests
    // out are answered and the listener is done.
    virtual void end() = 0;
};

// Makes the listener of one start of the server.
using MCPListenerFactory = std::function<std::shared_ptr<MCPListenerControl>(
    std::shared_ptr<MCPServer> server, std::uint16_t port, MCPAccessPolicy::BindScope scope,
    MCPListener::Limits limits, MCPListener::PhaseHandler onPhase)>;

// The factory of real listeners, which answer on these workers.
MCPListenerFactory networkListenerFactory(std::shared_ptr<MCPRequestWorkers> workers);

} // namespace vantorel
