#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vantorel {

// The life of the MCP server as its listener reports it, and the wait for
// the keyring that comes before a start that needs the access token.
struct MCPServerPhase {
    // Accepting connections on the port.
    struct Listening {
        std::uint16_t port = 0;
        bool operator==(const Listening&) const = default;
    };
    // Another program holds the port.
    struct PortInUse {
        std::uint16_t port = 0;
        bool operator==(const PortInUse&) const = default;
    };
    // Start failed or the server stopped with an error; the text is shown.
    struct Failed {
        std::string message;
        bool operator==(const Failed&) const = default;
    };
    struct Stopped {
        bool operator==(const Stopped&) const = default;
    };
    struct Starting {
        bool operator==(const Starting&) const = default;
    };
    // The start waits for the access token from the keyring, which may be
    // asking the user to unlock it; no listener exists yet.
    struct WaitingForKeyring {
        bool operator==(const WaitingForKeyring&) const = default;
    };

    std::variant<Listening, PortInUse, Failed, Stopped, Starting, WaitingForKeyring> value;

    bool operator==(const MCPServerPhase&) const = default;
};

} // namespace vantorel
