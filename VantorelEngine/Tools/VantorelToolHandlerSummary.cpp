/*
 * Builds the answer on the state of one scan, starting from the fields scanJSON writes. While the
 * scan runs, it adds the engine's live progress and a hint to ask again; once it has ended, it
 * adds the crawl facts, the export records, the link graph and the status counts from the store.
 * The ranked issues and the closing hint depend on the record having a summary. The helpers below
 * write robots.txt files, issues, hint and graph figures from the values passed to them.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelStore/Export/AgentDiscoveryExport.h>
#include <VantorelStore/Export/AgentReadinessExport.h>
#include <VantorelStore/Export/HTTPStatusSummary.h>
#include <VantorelStore/Export/MissingPageProbeExport.h>
#include <VantorelStore/Export/ResourceChecksExport.h>

#include <algorithm>

namespace vantorel {

namespace {

using ToolAnswerJSON::orNull;
using ToolAnswerJSON::texts;

} // namespace

JSONValue VantorelToolHandler::getScanSummary(const Arguments& arguments) const {
    const auto scanID = optionalString("scan_id", arguments);
    if (!scanID)
        throw ArgumentError("scan_id must not be empty.");
    auto& store = engine().store();
    // Read once and used for every decision below, so the branch taken and the final hint agree
    // even if the scan ends in the meantime.
    const ScanRecord record = store.scan(*scanID);
    JSONValue answer = scanJSON(record);
    auto& object = *answer.objectValue();

    if (record.status == ScanStatus::running) {
        // A scan that has just ended is no longer reported; the next call sees it finished.
        if (const auto progress = engine().progress(*scanID)) {
            object["progress"] = JSONValue::object({
                {"phase", rawValue(progress->phase)},
                {"pages_discovered", progress->discovered},
                {"pages_fetched", progress->fetched},
                {"current_url", orNull(progress->currentURL)},
            });
        }
        // Set even when the engine has no progress to report, so a record that says running comes
        // with advice to call again.
        object["hint"] = "Still running. Call get_scan_summary again in a few seconds.";
    } else {
        const CrawlFacts facts = store.facts(*scanID);
        object["robots_txt"] =
            facts.robotsTxt ? robotsFileJSON(*facts.robotsTxt) : JSONValue(nullptr);
        // Written as an empty array when no further origins are recorded, unlike robots_txt, which
        // is null without a record.
        JSONValue::Array otherOrigins;
        for (const auto& fact : facts.additionalRobotsTxt.value_or(std::vector<RobotsTxtFact>{}))
            otherOrigins.push_back(robotsFileJSON(fact));
        object["robots_txt_other_origins"] = std::move(otherOrigins);
        // Only the number of blocked addresses is given, not the addresses.
        object["blocked_by_robots_txt"] = static_cast<std::int64_t>(facts.blockedByRobots.size());
        // A record that cannot be written fails the whole answer.
        object["agent_readiness"] = jsonValueOrNull(AgentReadinessExport::make(record, facts));
        // The export is made only when the facts hold a discovery record; otherwise an empty
        // optional goes in and null comes out.
        object["agent_discovery"] = jsonValueOrNull(
            facts.agentDiscovery ? std::optional(AgentDiscoveryExport::make(*facts.agentDiscovery))
                                 : std::nullopt);
        object["missing_page_probes"] = jsonValueOrNull(MissingPageProbeExport::exports(facts));
        object["resource_checks"] = jsonValueOrNull(ResourceChecksExport::make(facts, false));
        // Without figures the internal_link_graph key is missing altogether, unlike the fields
        // above, which are null.
        if (const auto figures = linkGraphFigures(record))
            object["internal_link_graph"] = linkGraphJSON(*figures, facts);
        object["http_status"] = jsonValue(HTTPStatusSummary::make(store.statusCodeCounts(*scanID)));
    }
    // The summary is tested apart from the status. The inner check keeps the findings hint from
    // replacing the hint to call again while the scan is running.
    if (const auto& summary = record.summary) {
        object["top_issues"] = topIssuesJSON(*summary);
        if (record.status != ScanStatus::running)
            object["hint"] = findingsHint(*summary);
    }
    return answer;
}

// Describes one robots.txt file, used for the site's own file and for those of other origins.
JSONValue VantorelToolHandler::robotsFileJSON(const RobotsTxtFact& fact) {
    // Redirects are given as a count, which is 0 both for an empty list and for none recorded.
    JSONValue::Object object{
        {"url", fact.url},
        {"outcome", rawValue(fact.outcome)},
        {"status_code", fact.statusCode},
        {"fetch_error", orNull(fact.fetchError)},
        {"final_url", orNull(fact.finalURL)},
        {"redirects", static_cast<std::int64_t>(fact.redirects ? fact.redirects->size() : 0)},
    };
    // The fields about the content are added only when the file has parsed rules; otherwise their
    // keys are missing.
    if (const auto& rules = fact.rules) {
        JSONValue::Array groups;
        for (const auto& group : rules->groups)
            groups.push_back(robotsGroupJSON(group));
        const auto bingDelay = rules->bingCrawlDelay();
        // An unknown size is written as null in bytes but counts as 0 in the comparison, so
        // exceeds_google_size_limit is then false. The comparison is strict: a file of exactly
        // maxBytes does not exceed the limit.
        object.insert({
            {"bytes", orNull(rules->byteCount)},
            // Google reads only the first 500 KiB.
            {"exceeds_google_size_limit",
             rules->byteCount.value_or(0) > static_cast<std::int64_t>(RobotsTxt::maxBytes)},
            {"ignored_rules_after_limit", rules->ignoredRuleCount},
            {"sitemaps", texts(rules->sitemaps)},
            {"groups", std::move(groups)},
            {"bing_crawl_delay",
             orNull(bingDelay ? std::optional(bingDelay->value) : std::nullopt)},
            {"invalid_lines", rules->problemCount},
        });
    }
    return object;
}

// Names the agents of a group but gives its rules only as a number, which keeps the answer short
// for long files.
JSONValue VantorelToolHandler::robotsGroupJSON(const RobotsTxt::Group& group) {
    return JSONValue::object({
        {"user_agents", texts(group.agents)},
        {"rules", static_cast<std::int64_t>(group.rules.size())},
        {"crawl_delay", orNull(group.crawlDelay)},
        {"line", orNull(group.line)},
    });
}

JSONValue VantorelToolHandler::topIssuesJSON(const ScanSummary& summary) {
    const auto counts = summary.seoCountsByCode();
    // Copied out of the map because a map is ordered by its keys and cannot be sorted by count.
    std::vector<std::pair<std::string, std::int64_t>> ranked(counts.begin(), counts.end());
    // Most findings first; the map's order already puts equal counts by code.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The smaller of the two sizes is used, so this can only shorten the list and never pads it
    // with empty entries. It has to follow the sort, or frequent codes late in the alphabet would
    // be lost. Counts a 2, b 5 and c 2 rank as b, a, c, and a limit of two would leave b and a.
    ranked.resize(std::min(ranked.size(), topIssuesLimit));
    JSONValue::Array issues;
    for (const auto& [text, count] : ranked) {
        // A stored code that the enumeration does not know keeps its text and count but gets a
        // null title and severity. For known codes the severity is the catalog's, whereas
        // findingJSON writes the one stored with the finding.
        const auto code = issueCodeFromRawValue(text);
        issues.push_back(JSONValue::object({
            {"code", text},
            {"title", orNull(code ? std::optional(descriptor(*code).title) : std::nullopt)},
            {"severity",
             orNull(code ? std::optional(rawValue(descriptor(*code).severity)) : std::nullopt)},
            {"count", count},
        }));
    }
    return issues;
}

// Builds the hint in two parts, as agent readiness findings can exist when the main total is zero.
std::string VantorelToolHandler::findingsHint(const ScanSummary& summary) {
    std::string hint = summary.totalFindings() < 1
                           ? "No issues found."
                           : "Call get_seo_issues with this scan_id (optionally filtered by "
                             "severity) for details and remediation.";
    // The summary's own counts leave agent readiness out.
    if (const std::int64_t agentFindings = summary.agentReadinessCounts().total();
        agentFindings > 0) {
        // With no other issues and one agent finding the hint begins: No issues found. Agent
        // readiness: 1 finding, counted separately. From two on, the word takes an s; at zero this
        // part is left out.
        hint += " Agent readiness: " + Text::integerText(agentFindings) + " finding" +
                (agentFindings == 1 ? "" : "s") +
                ", counted separately; call get_seo_issues with category agent_readiness.";
    }
    return hint;
}

// Joins stored graph figures with two values from the crawl facts, crawl_stopped_early and
// max_single_link_followed_pages. The latter is null when the facts hold no link graph, even
// though the totals are present. The algorithm names are written beside the figures so that a
// reader can tell how they were computed.
JSONValue VantorelToolHandler::linkGraphJSON(const StoredScanViews::LinkGraphFigures& figures,
                                             const CrawlFacts& facts) {
    const auto& totals = figures.totals;
    return JSONValue::object({
        {"source_pages", totals.pages},
        {"internal_links", totals.internalLinks},
        {"nofollow_internal_links", totals.nofollowInternalLinks},
        {"external_links", totals.externalLinks},
        {"crawl_stopped_early", orNull(facts.crawlStoppedEarly)},
        {"max_single_link_followed_pages",
         orNull(facts.linkGraph ? std::optional(facts.linkGraph->maxSingleLinkFollowedPages)
                                : std::nullopt)},
        {"algorithm", InternalLinkGraph::algorithm},
        {"max_click_depth", orNull(figures.maxClickDepth)},
        {"click_depth_algorithm", InternalLinkGraph::clickDepthAlgorithm},
    });
}

} // namespace vantorel
