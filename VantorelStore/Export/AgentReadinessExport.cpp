/*
 * Flattens an agent readiness report into a view made of plain fields, and writes that view as
 * JSON. For a stored scan, the start URL is parsed first, the report is built from the crawl
 * facts, and the counts come from the scan's summary; both then go to the overload that does the
 * copying. On the way, each agent's registry entry and verdict are merged into one object, and the
 * per-class maps become fixed columns. The JSON methods work on the finished view alone.
 */
#include <VantorelCore/Comparison/AgentReadinessCounts.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelStore/Export/AgentReadinessExport.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

namespace {

using Access = AgentReadinessReport::Access;

// Merges the registry entry with the robots.txt verdict. The entry's facts are copied for every
// agent, while the verdict fields are set only if there is a verdict and otherwise stay empty.
AgentReadinessExport::Agent agentView(const AgentReadinessReport::Agent& agent) {
    const AgentEntry& entry = agent.entry;
    AgentReadinessExport::Agent view{.id = entry.id,
                                     .name = entry.name,
                                     .operatorName = entry.operatorName,
                                     .agentClass = entry.agentClass,
                                     .robotsTxtCompliance = entry.robotsTxtCompliance,
                                     .sendsRequests = entry.sendsRequests,
                                     .access = agent.access(),
                                     .robotsNote = entry.robotsNote,
                                     .sourceURL = entry.source.url};
    // An entry can list several tokens, but only the first is exported. The check is needed
    // because front() on an empty list is undefined; without tokens the field stays empty.
    if (!entry.robotsTokens.empty())
        view.robotsToken = entry.robotsTokens.front();
    if (const auto& verdict = agent.verdict) {
        view.allowedStartURL = verdict->allowed;
        // Inside this branch the answer is a definite true or false, taken from whether the report
        // holds a value. Without a verdict the field stays empty, so "not known" is not read as
        // "not disallowed".
        view.disallowedEverything = agent.disallowedEverything.has_value();
        // A verdict can come without a rule. Then rule and line stay empty, while the start URL's
        // answer and the group fields are still copied.
        if (verdict->rule) {
            view.rule = verdict->rule->text();
            view.line = verdict->rule->line;
        }
        view.userAgentGroup = verdict->group;
        view.groupMatch = verdict->match;
        view.exact = verdict->isExact;
    }
    return view;
}

// Looks up without inserting, which a const map requires, and reads a missing access as 0. With
// only allowed = 3 in the map, allowed gives 3 and unknown gives 0, so every column of a class row
// has a number.
std::int64_t countOf(const std::map<Access, std::int64_t>& counts, Access access) {
    const auto found = counts.find(access);
    return found == counts.end() ? 0 : found->second;
}

} // namespace

Json AgentReadinessExport::Counts::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "critical", critical);
    ExportJSON::put(json, "warning", warning);
    ExportJSON::put(json, "info", info);
    ExportJSON::put(json, "total", total);
    ExportJSON::put(json, "by_code", byCode);
    return json;
}

Json AgentReadinessExport::ClassRow::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "class", agentClass);
    ExportJSON::put(json, "allowed", allowed);
    ExportJSON::put(json, "disallowed_everything", disallowedEverything);
    ExportJSON::put(json, "partly_disallowed", partlyDisallowed);
    ExportJSON::put(json, "unknown", unknown);
    ExportJSON::put(json, "no_robots_txt_token", noRobotsTxtToken);
    return json;
}

// The keys "operator" and "class" are C++ keywords, so their members have to be named differently:
// operatorName and agentClass.
Json AgentReadinessExport::Agent::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "id", id);
    ExportJSON::put(json, "name", name);
    ExportJSON::put(json, "operator", operatorName);
    ExportJSON::put(json, "class", agentClass);
    ExportJSON::put(json, "robots_token", robotsToken);
    ExportJSON::put(json, "robots_txt_compliance", robotsTxtCompliance);
    ExportJSON::put(json, "sends_requests", sendsRequests);
    ExportJSON::put(json, "access", access);
    ExportJSON::put(json, "allowed_start_url", allowedStartURL);
    ExportJSON::put(json, "disallowed_everything", disallowedEverything);
    ExportJSON::put(json, "rule", rule);
    ExportJSON::put(json, "line", line);
    ExportJSON::put(json, "user_agent_group", userAgentGroup);
    ExportJSON::put(json, "group_match", groupMatch);
    ExportJSON::put(json, "exact", exact);
    ExportJSON::put(json, "robots_note", robotsNote);
    ExportJSON::put(json, "source_url", sourceURL);
    return json;
}

Json AgentReadinessExport::Signal::Entry::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "key", key);
    ExportJSON::put(json, "value", value);
    ExportJSON::put(json, "defined", defined);
    return json;
}

Json AgentReadinessExport::Signal::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "line", line);
    ExportJSON::put(json, "text", text);
    ExportJSON::put(json, "user_agents", userAgents);
    ExportJSON::put(json, "entries", entries);
    ExportJSON::put(json, "unparsed", unparsed);
    return json;
}

// The counts come in separately because they are not part of the report. Without them the view's
// counts stay empty, which keeps "no counts" distinct from counts of zero.
AgentReadinessExport AgentReadinessExport::make(const AgentReadinessReport& report,
                                                const std::optional<AgentReadinessCounts>& counts) {
    AgentReadinessExport view{.registryDate = report.registryDate,
                              .startURL = report.startURL,
                              .robotsTxt = report.robotsURL,
                              .robotsTxtOutcome = report.outcome,
                              .trainingSignalGroup = report.trainingSignalGroup,
                              .cloudflareManaged = report.cloudflareManaged,
                              .unlistedUserAgents = report.unlistedUserAgents};
    // The values are matched by position, so their order must follow the members of Counts. The
    // total is taken from total() and not added up from the three numbers before it.
    if (counts)
        view.counts = Counts{counts->critical, counts->warning, counts->info, counts->total(),
                             counts->byCode};
    // All five numbers have the same type and are matched by position. A swapped pair would still
    // compile and put counts under the wrong key, so the order must follow the members of
    // ClassRow.
    for (const auto& row : report.classCounts())
        view.classes.push_back({row.agentClass, countOf(row.counts, Access::allowed),
                                countOf(row.counts, Access::disallowedEverything),
                                countOf(row.counts, Access::partlyDisallowed),
                                countOf(row.counts, Access::unknown),
                                countOf(row.counts, Access::noRobotsToken)});
    for (const auto& agent : report.agents)
        view.agents.push_back(agentView(agent));
    for (const auto& signal : report.contentSignals) {
        Signal written{.line = signal.line,
                       .text = signal.text,
                       .userAgents = signal.userAgents,
                       .unparsed = signal.unparsed};
        // Each entry is kept whether or not its key is a defined one; the third value only marks
        // the difference.
        for (const auto& entry : signal.entries)
            written.entries.push_back(
                {entry.key, entry.value, ContentSignal::isDefinedKey(entry.key)});
        view.contentSignals.push_back(std::move(written));
    }
    return view;
}

std::optional<AgentReadinessExport> AgentReadinessExport::make(const ScanRecord& scan,
                                                               const CrawlFacts& facts) {
    const auto startURL = URL::parse(scan.startURL);
    if (!startURL)
        return std::nullopt;
    // The report needs the parsed URL, so this must come after the check above. An empty report
    // ends the export, as no view can be built without one.
    const auto report = AgentReadinessReport::make(facts.robotsTxt, *startURL);
    if (!report)
        return std::nullopt;
    // A scan without a summary still gets its view; only the counts are missing from it.
    std::optional<AgentReadinessCounts> counts;
    if (scan.summary)
        counts = scan.summary->agentReadinessCounts();
    return make(*report, counts);
}

Json AgentReadinessExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "registry_date", registryDate);
    ExportJSON::put(json, "start_url", startURL);
    ExportJSON::put(json, "robots_txt", robotsTxt);
    ExportJSON::put(json, "robots_txt_outcome", robotsTxtOutcome);
    ExportJSON::put(json, "counts", counts);
    ExportJSON::put(json, "classes", classes);
    ExportJSON::put(json, "agents", agents);
    ExportJSON::put(json, "content_signals", contentSignals);
    ExportJSON::put(json, "training_signal_group", trainingSignalGroup);
    ExportJSON::put(json, "cloudflare_managed", cloudflareManaged);
    ExportJSON::put(json, "unlisted_user_agents", unlistedUserAgents);
    return json;
}

} // namespace vantorel
