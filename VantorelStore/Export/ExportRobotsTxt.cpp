/*
 * Turns a robots.txt fact into an export record, and that record into JSON. The record is built in
 * two stages: the fetch data is copied first, and the fields that come from parsed rules are
 * filled only if the fact holds such rules. Writing the JSON reads the record alone, so the fact
 * is no longer needed by then.
 */
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ExportRobotsTxt.h>

namespace vantorel {

Json ExportRobotsTxt::Rule::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "allow", allow);
    ExportJSON::put(json, "pattern", pattern);
    ExportJSON::putIfPresent(json, "line", line);
    return json;
}

Json ExportRobotsTxt::Group::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "user_agents", userAgents);
    ExportJSON::put(json, "rules", rules);
    ExportJSON::putIfPresent(json, "crawl_delay", crawlDelay);
    return json;
}

ExportRobotsTxt ExportRobotsTxt::make(const RobotsTxtFact& fact) {
    // A missing redirect list and an empty one both become 0, so the redirects key is a plain
    // number in every export.
    ExportRobotsTxt result{
        .url = fact.url,
        .outcome = fact.outcome,
        .statusCode = fact.statusCode,
        .fetchError = fact.fetchError,
        .finalUrl = fact.finalURL,
        .redirects = fact.redirects ? static_cast<std::int64_t>(fact.redirects->size()) : 0,
    };
    // Leaving here keeps the rule-derived optionals empty, which is what makes toJSON omit their
    // keys.
    if (!fact.rules)
        return result;
    const RobotsTxt& rules = *fact.rules;
    result.bytes = rules.byteCount;
    result.sitemaps = rules.sitemaps;
    result.invalidLines = rules.problemCount;
    result.ignoredRulesAfterLimit = rules.ignoredRuleCount;
    // Assigned to the optional field even when it stays empty, so a parsed file with no groups
    // remains distinct from a file without parsed rules.
    std::vector<Group> groups;
    groups.reserve(rules.groups.size());
    for (const auto& group : rules.groups) {
        Group exported{.userAgents = group.agents, .crawlDelay = group.crawlDelay};
        for (const auto& rule : group.rules)
            exported.rules.push_back({rule.allow, rule.pattern, rule.line});
        groups.push_back(std::move(exported));
    }
    result.groups = std::move(groups);
    // Absent when the rules yield no delay for Bing, so this key can be missing from a parsed file
    // too.
    if (const auto delay = rules.bingCrawlDelay())
        result.bingCrawlDelay = delay->value;
    return result;
}

Json ExportRobotsTxt::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "outcome", outcome);
    ExportJSON::put(json, "status_code", statusCode);
    ExportJSON::putIfPresent(json, "fetch_error", fetchError);
    ExportJSON::putIfPresent(json, "final_url", finalUrl);
    ExportJSON::put(json, "redirects", redirects);
    ExportJSON::putIfPresent(json, "bytes", bytes);
    ExportJSON::putIfPresent(json, "sitemaps", sitemaps);
    ExportJSON::putIfPresent(json, "groups", groups);
    ExportJSON::putIfPresent(json, "bing_crawl_delay", bingCrawlDelay);
    ExportJSON::putIfPresent(json, "invalid_lines", invalidLines);
    ExportJSON::putIfPresent(json, "ignored_rules_after_limit", ignoredRulesAfterLimit);
    return json;
}

} // namespace vantorel
