#pragma once

// The connection status shown on the onboarding and settings screens, made
// from the server's phase and the tool calls seen. Pure.

#include <VantorelMCP/Setup/MCPServerPhase.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vantorel {

struct MCPConnectionStatus {
    // The server listens; no tool call since the screen started watching.
    struct Waiting {
        std::string endpoint;
        bool operator==(const Waiting&) const = default;
    };
    // An agent has called a tool; the last one is named.
    struct Connected {
        std::string tool;
        bool operator==(const Connected&) const = default;
    };
    // The configured port is taken; `suggestion` is a free one nearby.
    struct PortInUse {
        std::uint16_t port = 0;
        std::optional<std::uint16_t> suggestion;
        bool operator==(const PortInUse&) const = default;
    };
    struct TokenUnavailable {
        std::string message;
        bool operator==(const TokenUnavailable&) const = default;
    };
    struct Failed {
        std::string message;
        bool operator==(const Failed&) const = default;
    };
    struct Off {
        bool operator==(const Off&) const = default;
    };
    struct Starting {
        bool operator==(const Starting&) const = default;
    };
    struct WaitingForKeyring {
        bool operator==(const WaitingForKeyring&) const = default;
    };

    std::variant<Waiting, Connected, PortInUse, TokenUnavailable, Failed, Off, Starting,
                 WaitingForKeyring>
        value;

    // The first rule that applies: a token error, then the phase (listening
    // is connected only once the tool-call count has passed the baseline and
    // a last tool is known).
    static MCPConnectionStatus
    make(const MCPServerPhase& phase, const std::optional<std::string>& tokenError,
         const std::string& endpoint, std::int64_t baseline, std::int64_t toolCallCount,
         const std::optional<std::string>& lastTool, std::optional<std::uint16_t> suggestedPort);

    bool isConnected() const { return std::holds_alternative<Connected>(value); }
    std::string title() const;
    std::string detail() const;

    bool operator==(const MCPConnectionStatus&) const = default;
};

} // namespace vantorel
