/*
 * Builds the JSON that describes one URL: its page indexing status, and what robots.txt lets
 * search crawlers and registered agents do with it. The two robots.txt answers work alike: each
 * walks its list, asks the crawl facts for a verdict, skips entries that have none and keys the
 * rest by crawler or agent. Both finish an entry through addDecidingRule, so the deciding rule
 * appears under the same keys in each. When no entry is left, the answer is null rather than an
 * empty object.
 */
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/CrawlFacts/AgentURLVerdicts.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>

namespace vantorel {

namespace {

using ToolAnswerJSON::orNull;
using ToolAnswerJSON::rawValues;

// The deciding rule of a verdict as a robots.txt line, its line number and
// the group that decided; null each where there is none.
void addDecidingRule(JSONValue::Object& object, const std::optional<RobotsTxt::Rule>& rule,
                     const std::optional<std::string>& group) {
    // Wrapping the text in std::optional gives the conditional one type for both branches. A rule
    // may carry no line number, so line can be null beside a rule that is not.
    object["rule"] = orNull(rule ? std::optional(rule->text()) : std::nullopt);
    object["line"] = orNull(rule ? rule->line : std::nullopt);
    object["user_agent_group"] = orNull(group);
}

} // namespace

JSONValue VantorelToolHandler::pageIndexingJSON(const PageIndexingStatus& status) {
    return JSONValue::object({
        {"status", rawValue(status.status)},
        {"label", label(status.status)},
        {"google_label", hasGoogleLabel(status.status)},
        {"statuses", rawValues(status.statuses)},
        {"qualifiers", rawValues(status.qualifiers)},
        {"not_evaluated", rawValues(status.notEvaluated)},
    });
}

JSONValue VantorelToolHandler::robotsTxtJSON(const std::string& url, const CrawlFacts& facts) {
    JSONValue::Object crawlers;
    for (const auto crawler : allCases<SearchCrawler>()) {
        const auto verdict = facts.robotsVerdict(url, crawler);
        if (!verdict)
            continue;
        JSONValue::Object object{
            {"allowed", verdict->allowed},
            {"robots_txt_unreachable", verdict->unreachable},
            {"robots_txt", verdict->robotsURL},
            {"explanation", verdict->explanation()},
        };
        addDecidingRule(object, verdict->rule, verdict->group);
        crawlers.emplace(rawValue(crawler), std::move(object));
    }
    if (crawlers.empty())
        return nullptr;
    return crawlers;
}

JSONValue VantorelToolHandler::agentAccessJSON(const std::string& url, const CrawlFacts& facts) {
    JSONValue::Object agents;
    for (const auto& entry : AgentRegistry::entries()) {
        const auto answer = agentFactVerdict(facts, url, entry);
        if (!answer)
            continue;
        // The verdict is itself optional, so each use below tests it first. With a reachable file
        // and no verdict, allowed is true while group_match and exact are null; with an
        // unreachable file, allowed is false whatever a verdict says.
        const auto& verdict = answer->verdict;
        JSONValue::Object object{
            // A missing file allows everything; an unreachable one nothing.
            {"allowed", !answer->unreachable && (!verdict || verdict->allowed)},
            {"robots_txt_unreachable", answer->unreachable},
            {"robots_txt", answer->robotsURL},
            {"explanation", answer->explanation(entry)},
            {"class", rawValue(entry.agentClass)},
            {"robots_txt_compliance", rawValue(entry.robotsTxtCompliance)},
            {"sends_requests", entry.sendsRequests},
            {"group_match",
             orNull(verdict ? std::optional(rawValue(verdict->match)) : std::nullopt)},
            {"exact", orNull(verdict ? std::optional(verdict->isExact) : std::nullopt)},
            {"robots_note", orNull(entry.robotsNote)},
        };
        // Without a verdict both arguments are empty, and rule, line and user_agent_group are
        // still written, as null.
        addDecidingRule(object, verdict ? verdict->rule : std::nullopt,
                        verdict ? verdict->group : std::nullopt);
        agents.emplace(entry.id, std::move(object));
    }
    if (agents.empty())
        return nullptr;
    return agents;
}

} // namespace vantorel
