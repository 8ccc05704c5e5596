/*
 * Adapts the asio MCPListener to MCPListenerControl by forwarding each call to it unchanged. The
 * factory keeps the request workers; each call of it creates a new listener on those workers and
 * returns it wrapped in the adapter.
 */
#include <VantorelModel/MCP/MCPListenerControl.h>

namespace vantorel {
namespace {

class NetworkListener final : public MCPListenerControl {
public:
    explicit NetworkListener(std::shared_ptr<MCPListener> listener)
        : m_listener(std::move(listener)) {}

    void start() override { m_listener->start(); }
    void stop() override { m_listener->stop(); }
    void stop(std::function<void()> completion) override {
        m_listener->stop(std::move(completion));
    }
    void end() override { m_listener->end(); }

private:
    std::shared_ptr<MCPListener> m_listener;
};

} // namespace

MCPListenerFactory networkListenerFactory(std::shared_ptr<MCPRequestWorkers> workers) {
    // Captured by value: the workers live at least as long as a copy of this factory does.
    return [workers](std::shared_ptr<MCPServer> server, std::uint16_t port,
                     MCPAccessPolicy::BindScope scope, MCPListener::Limits limits,
                     MCPListener::PhaseHandler onPhase) -> std::shared_ptr<MCPListenerControl> {
        return std::make_shared<NetworkListener>(MCPListener::create(
            std::move(server), port, scope, std::move(limits), std::move(onPhase), {}, workers));
    };
}

} // namespace vantorel
