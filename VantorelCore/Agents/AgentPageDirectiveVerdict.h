#pragma once

// What a page's robots statements mean for one agent with documented
// page-level directives: the statements that address it and what they add
// up to.

#include <VantorelCore/Agents/AgentPageDirectiveSupport.h>
#include <VantorelCore/PageFacts/RobotsDirective.h>
#include <VantorelCore/PageFacts/RobotsStatement.h>

#include <vector>

namespace vantorel {

struct PageSnapshot;

struct AgentPageDirectiveVerdict {
    AgentPageDirectiveSupport support;
    std::vector<RobotsStatement> statements; // those addressing the agent, in page order

    bool operator==(const AgentPageDirectiveVerdict&) const = default;

    // Keeps the statements of `allStatements` that address the row's agent:
    // those for every crawler, and those naming one of its meta names or
    // header user agents (compared exactly; both are recorded lower-cased).
    static AgentPageDirectiveVerdict make(AgentPageDirectiveSupport support,
                                          const std::vector<RobotsStatement>& allStatements);

    bool noindex() const;  // noindex or none
    bool nofollow() const; // nofollow or none
    // nosnippet, or none where the operator counts it as nosnippet.
    std::vector<RobotsStatement> nosnippetStatements() const;
    bool nosnippet() const { return !nosnippetStatements().empty(); }
    // Every directive of the kept statements, each distinct one once.
    std::vector<RobotsDirective> rules() const;

    // Whether the page's scan could see this agent's meta tags: scans made
    // before agent-specific tags were recorded kept none, so their absence
    // there proves nothing.
    bool metaRecorded(const PageSnapshot& page) const;
};

} // namespace vantorel
