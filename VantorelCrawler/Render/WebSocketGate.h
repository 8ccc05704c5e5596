#pragma once

// A SOCKS5 proxy on 127.0.0.1 that carries the WebSocket connections of
// renders with private-network blocking. The browser's request interception
// never sees WebSocket handshakes, so those renders run in a browser context
// whose proxy rules send ws and wss here (http and https stay direct and are
// checked when their requests pause). The gate refuses a connection before
// any byte reaches the target when its host is private or local by the
// private-network rules, or when the name resolves only to such addresses.

#include <VantorelCore/Support/Error.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vantorel {

class WebSocketGate {
public:
    // The gate could not listen on loopback, so the browser that needs it
    // cannot start.
    class Unavailable : public Error {
    public:
        Unavailable()
            : Error("Chromium could not be started.") {}
    };

    // Opens a connection for an allowed target: a connected socket, or -1.
    using Connector = std::function<int(const std::string& host, std::uint16_t port)>;

    // Checks hosts by the private-network rules and connects itself. Both
    // constructors throw Unavailable.
    WebSocketGate();
    // Tests hand in their own connector; the host check still applies.
    explicit WebSocketGate(Connector connector);
    ~WebSocketGate();
    WebSocketGate(const WebSocketGate&) = delete;
    WebSocketGate& operator=(const WebSocketGate&) = delete;

    std::uint16_t port() const;
    // The browser-context proxy rules that route WebSockets (and only them)
    // through the gate.
    std::string proxyRules() const;

    // The production connector: resolves the name, skips private and local
    // addresses and connects to the first other one within a few seconds.
    static int connectToPublicAddress(const std::string& host, std::uint16_t port);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vantorel
