#pragma once

// How robots.txt treats the documented AI-search agents on one page: which
// robots.txt files are worth examining, how the agents split for a page URL,
// and the detail and evidence of the page-access findings. Pure functions
// over robots.txt rules and the agent registry; none fails.

#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Agents/AgentRobotsVerdict.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsVerdict.h>
#include <VantorelCore/URL/URL.h>

#include <set>
#include <string>
#include <vector>

namespace vantorel::AgentPageAccess {

// An AI-search agent with its verdict for one page URL. The entry is one of
// aiSearchAgents(), which live as long as the process.
struct ClassifiedAgent {
    const AgentEntry* entry = nullptr;
    AgentRobotsVerdict verdict;

    bool operator==(const ClassifiedAgent&) const = default;
};

// Each list in registry order.
struct Classification {
    std::vector<ClassifiedAgent> disallowed;   // an exact verdict against the URL
    std::vector<ClassifiedAgent> allowed;      // an exact verdict for it
    std::vector<ClassifiedAgent> undetermined; // a fallback only the * group approximates

    bool operator==(const Classification&) const = default;
};

// The registry's AI-search agents with a robots.txt token, in registry
// order; built once, on first use, and shared read-only.
const std::vector<AgentEntry>& aiSearchAgents();

// The rules a file applies to each AI-search agent and to Googlebot, taken
// out of it once: judging a page then costs only those rules, however many
// groups the file has, and gives the same verdicts as the whole file.
class SelectedRules {
public:
    explicit SelectedRules(const RobotsTxt& rules);

    Classification classify(const URL& url) const;
    RobotsTxt::Verdict googlebotVerdict(const URL& url) const;

private:
    std::vector<RobotsTxt> m_agentRules; // one per AI-search agent, in the same order
    RobotsTxt m_googlebotRules;
};

// The urls of the parsed robots.txt files that name Googlebot or an
// AI-search agent in some group and disallow something in a group that
// names an AI-search agent's token or "*".
std::set<std::string> applicableRobotsURLs(const CrawlFacts& facts);

Classification classify(const RobotsTxt& rules, const URL& url);

// "PerplexityBot (Perplexity): `Disallow: /` (line 4, User-agent: perplexitybot)"
std::string agentClause(const AgentEntry& entry, const AgentRobotsVerdict& verdict);

std::string detail(const std::vector<ClassifiedAgent>& disallowed,
                   const std::vector<ClassifiedAgent>& allowed,
                   const std::vector<ClassifiedAgent>& undetermined);

std::vector<EvidenceItem> evidence(const std::vector<ClassifiedAgent>& disallowed,
                                   const std::vector<ClassifiedAgent>& allowed,
                                   const std::vector<ClassifiedAgent>& undetermined,
                                   const RobotsVerdict& googlebot);

} // namespace vantorel::AgentPageAccess
