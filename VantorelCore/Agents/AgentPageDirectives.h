#pragma once

// Page-level robots directives (robots meta tags and X-Robots-Tag values)
// as the agents whose operators document them read them: the support
// table, the verdict per agent, the statements no listed agent reads, and
// the page detail text.

#include <VantorelCore/Agents/AgentPageDirectiveSupport.h>
#include <VantorelCore/Agents/AgentPageDirectiveVerdict.h>
#include <VantorelCore/PageFacts/RobotsStatement.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantorel {

struct PageSnapshot;

namespace AgentPageDirectives {

// The Googlebot and Applebot rows, in that order; built once.
const std::vector<AgentPageDirectiveSupport>& supportTable();
const AgentPageDirectiveSupport& googlebot();
const AgentPageDirectiveSupport& applebot();

// The user agents for which some listed crawler documents an effect.
const std::set<std::string, std::less<>>& documentedUserAgents();

// One verdict per support row, in table order.
std::vector<AgentPageDirectiveVerdict> verdicts(const std::vector<RobotsStatement>& statements);

// The statements naming a user agent for which no listed crawler documents
// an effect, in page order.
std::vector<RobotsStatement>
otherUserAgentStatements(const std::vector<RobotsStatement>& statements);

} // namespace AgentPageDirectives

// The verdicts over the page's robots directives as analysed.
std::vector<AgentPageDirectiveVerdict> agentPageDirectiveVerdicts(const PageSnapshot& page);

// The page's scan recorded every agent-specific robots meta tag: it
// captured the Content-Signal header, or it kept a tag of a name recorded
// only since then.
bool recordsAgentMetaTags(const PageSnapshot& page);

// The page detail lines of the agent directives ("Googlebot: nosnippet
// (…)"); absent when there is none.
std::optional<std::string> agentDirectivesSummary(const PageSnapshot& page);

} // namespace vantorel
