#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

namespace vantorel {

// The coding-agent clients the set-up texts are written for. The raw value
// is also the client's identity and display name.
enum class MCPClient { claudeCode, codex, json };

template <>
struct EnumTable<MCPClient> {
    static constexpr std::array entries{
        EnumEntry{MCPClient::claudeCode, "Claude Code"},
        EnumEntry{MCPClient::codex, "Codex"},
        EnumEntry{MCPClient::json, "Other (JSON)"},
    };
};

} // namespace vantorel
