#pragma once

// What a site's robots.txt asks of every registry agent for the start URL,
// with the robots.txt signals aimed at AI use: Content-Signal lines, a
// training-signal group, the managed-content markers and the groups that
// name no listed agent. Computed on demand from the crawl facts' primary
// robots.txt fact, never stored, so every stored scan yields it again.

#include <VantorelCore/Agents/AgentClassRow.h>
#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Agents/AgentRobotsVerdict.h>
#include <VantorelCore/Robots/ContentSignal.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct AgentReadinessReport {
    // An agent's access class; the declaration order is that of counting and display.
    enum class Access {
        allowed,              // the start URL is allowed and no Disallow rule applies
        disallowedEverything, // a rule disallows the whole site
        partlyDisallowed,     // some Disallow rule applies, or the start URL is disallowed
        unknown,              // robots.txt was unreachable
        noRobotsToken,        // robots.txt can't address the agent
    };

    struct Agent {
        AgentEntry entry;
        // Absent when robots.txt was unreachable or the entry has no token.
        std::optional<AgentRobotsVerdict> verdict;
        std::optional<RobotsTxt::GroupRule> disallowedEverything;
        bool hasDisallowRules = false;

        Access access() const;

        bool operator==(const Agent&) const = default;
    };

    struct ClassCounts {
        AgentClass agentClass = AgentClass::other;
        std::map<Access, std::int64_t> counts; // every access value, zero where none

        bool operator==(const ClassCounts&) const = default;
    };

    static constexpr std::string_view trainingSignalUserAgent = "__usage_ai-training";
    static constexpr std::string_view scopeNote =
        "What robots.txt asks each documented agent, not whether a firewall or CDN lets it in. "
        "Whether an agent follows robots.txt is up to its operator.";

    std::string registryDate;
    std::string startURL;
    std::string robotsURL;
    RobotsTxtFact::Outcome outcome = RobotsTxtFact::Outcome::unavailable;
    std::vector<Agent> agents;                 // one per registry entry, in registry order
    std::vector<ContentSignal> contentSignals; // empty unless parsed
    bool trainingSignalGroup = false;
    std::optional<bool> cloudflareManaged; // absent unless parsed with a marker record
    std::vector<std::string> unlistedUserAgents;

    bool operator==(const AgentReadinessReport&) const = default;

    // Pass the crawl facts' primary robots.txt fact, not one looked up by
    // origin. No report without one, for one of another origin than the
    // start URL, or for a parsed fact without rules.
    static std::optional<AgentReadinessReport> make(const std::optional<RobotsTxtFact>& robotsTxt,
                                                    const URL& startURL);

    // Per class present, in class order.
    std::vector<ClassCounts> classCounts() const;
    std::vector<AgentClassRow> classRows() const;

    std::optional<std::string> robotsOutcomeNote() const;
    std::vector<std::string> contentSignalLines() const;
    std::string contentSignalsText() const;
    std::string trainingSignalText() const;
    std::string cloudflareManagedText() const;
    std::string registryNote() const;
};

template <>
struct EnumTable<AgentReadinessReport::Access> {
    using Access = AgentReadinessReport::Access;
    static constexpr std::array entries{
        EnumEntry{Access::allowed, "allowed"},
        EnumEntry{Access::disallowedEverything, "disallowed_everything"},
        EnumEntry{Access::partlyDisallowed, "partly_disallowed"},
        EnumEntry{Access::unknown, "unknown"},
        EnumEntry{Access::noRobotsToken, "no_robots_txt_token"},
    };
};

// "Content-Signal: ai-train=no (line 3, User-agent: gptbot)"
std::string reportLine(const ContentSignal& signal);

} // namespace vantorel
