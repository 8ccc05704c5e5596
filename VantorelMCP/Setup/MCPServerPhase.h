#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vantorel {

// The life of the MCP server as its listener reports it.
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

    std::variant<Listening, PortInUse, Failed, Stopped, Starting> value;

    bool operator==(const MCPServerPhase&) const = default;
};

} // namespace vantorel
