#pragma once

// The registry agents' robots.txt answers for one URL, for the page detail,
// the page exports and the MCP page tools. Each takes the robots.txt fact
// that covers the URL (the crawl facts' lookup by origin), or nullptr when
// none does.

#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Agents/AgentFactVerdict.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/URL/URL.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorel {

// The agents whose answer differs from that of the "*" groups in whether the
// URL is allowed, in registry order. Empty unless the fact was parsed.
std::vector<std::pair<AgentEntry, AgentFactVerdict>>
agentRobotsVerdicts(const RobotsTxtFact* coveringFact, const URL& url);

// The ids of the agents robots.txt asks not to crawl the URL, in registry order.
std::vector<std::string> disallowedAgentIDs(const RobotsTxtFact* coveringFact, const URL& url);

// One line per agent answered differently from "*", or the sentence that
// none is; absent unless the fact was parsed.
std::optional<std::string> agentRobotsSummary(const RobotsTxtFact* coveringFact, const URL& url);

} // namespace vantorel
