#pragma once

// The registry agents' robots.txt answers for one URL over the crawl facts,
// for the page detail, the page exports and the MCP page tools. Each looks
// up the robots.txt fact of the URL's origin; a URL text that does not parse
// or that no fact covers gets no answer.

#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Agents/AgentFactVerdict.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

// Absent for an entry without robots.txt token, for a URL no fact covers and
// for a parsed fact without rules.
std::optional<AgentFactVerdict> agentFactVerdict(const CrawlFacts& facts, std::string_view url,
                                                 const AgentEntry& entry);

// The agents whose answer differs from that of the "*" groups in whether the
// URL is allowed, in registry order. Empty unless the covering fact was parsed.
std::vector<std::pair<AgentEntry, AgentFactVerdict>> agentRobotsVerdicts(const CrawlFacts& facts,
                                                                         std::string_view url);

// The ids of the agents robots.txt asks not to crawl the URL, in registry order.
std::vector<std::string> disallowedAgentIDs(const CrawlFacts& facts, std::string_view url);

// One line per agent answered differently from "*", or the sentence that
// none is; absent unless the covering fact was parsed.
std::optional<std::string> agentRobotsSummary(const CrawlFacts& facts, std::string_view url);

} // namespace vantorel
