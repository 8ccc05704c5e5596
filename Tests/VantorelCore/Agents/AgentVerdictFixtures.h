#pragma once

// Registry agents and robots.txt facts for the agent verdict tests.

#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace vantorel::testing {

inline AgentEntry agent(std::string_view id) {
    auto entry = AgentRegistry::entry(id);
    EXPECT_TRUE(entry) << id;
    return entry.value_or(AgentEntry{});
}

inline RobotsTxtFact parsedFact(std::string_view text) {
    return RobotsTxtFact{.url = "https://example.com/robots.txt",
                         .outcome = RobotsTxtFact::Outcome::parsed,
                         .statusCode = 200,
                         .rules = RobotsTxt::fromText(text)};
}

inline RobotsTxtFact fact(RobotsTxtFact::Outcome outcome, std::int64_t statusCode) {
    return RobotsTxtFact{
        .url = "https://example.com/robots.txt", .outcome = outcome, .statusCode = statusCode};
}

// Star allows everything, GPTBot not /private.
inline const std::string gptbotPrivate = "# Site rules\n"
                                         "User-agent: *\n"
                                         "Allow: /\n"
                                         "User-agent: GPTBot\n"
                                         "Disallow: /private\n";

} // namespace vantorel::testing
