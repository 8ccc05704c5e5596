#pragma once

// What a registry agent is used for. The declaration order is the order in
// which classes are listed and counted everywhere (class rows, exports).

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel {

enum class AgentClass {
    searchIndex,
    aiSearch,
    aiTraining,
    userFetch,
    preview,
    browserAgent,
    controlToken, // a robots.txt token no crawler sends; it steers other crawlers' content
    other,
};

template <>
struct EnumTable<AgentClass> {
    static constexpr std::array entries{
        EnumEntry{AgentClass::searchIndex, "search_index", "Search indexing"},
        EnumEntry{AgentClass::aiSearch, "ai_search", "AI search"},
        EnumEntry{AgentClass::aiTraining, "ai_training", "AI training"},
        EnumEntry{AgentClass::userFetch, "user_fetch", "User-triggered fetchers"},
        EnumEntry{AgentClass::preview, "preview", "Link previews"},
        EnumEntry{AgentClass::browserAgent, "browser_agent", "Browser agents"},
        EnumEntry{AgentClass::controlToken, "control_token", "Control tokens"},
        EnumEntry{AgentClass::other, "other", "Other"},
    };
};

// The class's display label ("AI training").
constexpr std::string_view label(AgentClass agentClass) {
    return enumLabel(agentClass);
}

} // namespace vantorel
