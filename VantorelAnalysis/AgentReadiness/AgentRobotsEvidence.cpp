/*
 * Builds the evidence attached to robots.txt findings about agents: items for single values, and
 * records of keyed scalars for what may repeat. The later functions assemble the item list for a
 * kind of finding and draw on the record helpers before them. A value the parse didn't give is
 * treated in two ways: as an item of its own it is left out, while in a record its key stays with
 * a null, so that rows keep the same keys. Nothing here holds state between calls.
 */
#include <VantorelAnalysis/AgentReadiness/AgentRobotsEvidence.h>
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsRuleEvidence.h>
#include <VantorelCore/Text/JoinedText.h>

#include <algorithm>
#include <utility>

namespace vantorel {

namespace {

// Leaves role and origin to the caller, for items that come from the agent registry or the URL, or
// that aren't plainly observed.
EvidenceItem item(std::string key, std::string label, EvidenceRole role, EvidenceOrigin origin,
                  EvidenceValue value) {
    return EvidenceItem::make(std::move(key), std::move(label), role, origin, std::move(value));
}

// Fixes the role to observed and the origin to robots.txt, for values read from the file.
EvidenceItem robotsItem(std::string key, std::string label, EvidenceValue value) {
    return robotsTxtItem(std::move(key), std::move(label), EvidenceRole::observed,
                         std::move(value));
}

// Keeps "unknown" apart from "empty": a missing value becomes a null scalar, whereas an empty
// string stays text.
EvidenceScalar optionalText(const std::optional<std::string>& text) {
    return text ? EvidenceScalar::text(*text) : EvidenceScalar::null();
}

// The group and rule that keep a report agent out: those of a
// disallow-everything rule when one applies, else the verdict's.
struct Deciding {
    std::optional<std::string> group;
    std::optional<RobotsTxt::Rule> rule;
};

// The origin-wide rule comes first because it explains more than the verdict for one URL. If
// `Disallow: /` applies to the origin and the verdict cites a different rule, the first is
// returned. With neither present both fields stay empty.
Deciding decidingOf(const AgentReadinessReport::Agent& agent) {
    if (agent.disallowedEverything)
        return {agent.disallowedEverything->group, agent.disallowedEverything->rule};
    if (agent.verdict)
        return {agent.verdict->group, agent.verdict->rule};
    return {};
}

} // namespace

// The general form behind robotsItem: the origin is fixed, but the caller chooses the role and may
// add a unit.
EvidenceItem robotsTxtItem(std::string key, std::string label, EvidenceRole role,
                           EvidenceValue value, std::optional<EvidenceUnit> unit) {
    return EvidenceItem::make(std::move(key), std::move(label), role, EvidenceOrigin::robotsTxt,
                              std::move(value), unit);
}

// Keeps the order of the entries and doesn't remove repeats, so an undefined key found in two
// entries is returned twice. An empty result means that each key is a defined one.
std::vector<std::string> undefinedKeys(const ContentSignal& signal) {
    std::vector<std::string> keys;
    for (const auto& entry : signal.entries) {
        if (!ContentSignal::isDefinedKey(entry.key))
            keys.push_back(entry.key);
    }
    return keys;
}

// A signal before any User-agent line has no agents and gets a null in user_agents. The
// undefined_keys field is text in either case, even if there are no such keys.
EvidenceRecord evidenceRecord(const ContentSignal& signal) {
    return EvidenceRecord{
        {"line", EvidenceScalar::integer(signal.line)},
        {"text", EvidenceScalar::text(signal.text)},
        {"user_agents", signal.userAgents.empty()
                            ? EvidenceScalar::null()
                            : EvidenceScalar::text(joinedText(signal.userAgents, ", "))},
        {"undefined_keys", EvidenceScalar::text(joinedText(undefinedKeys(signal), ", "))},
    };
}

// Takes group, match and rule apart from the entry, so a caller can pass the deciding rule instead
// of the verdict's. A rule without a line number still fills "rule" and leaves only "line" null.
EvidenceRecord agentVerdictRecord(const AgentEntry& entry, const std::optional<std::string>& group,
                                  std::optional<AgentGroupMatch> match,
                                  const std::optional<RobotsTxt::Rule>& rule) {
    return EvidenceRecord{
        {"agent_id", EvidenceScalar::text(entry.id)},
        {"agent_name", EvidenceScalar::text(entry.name)},
        {"operator", EvidenceScalar::text(entry.operatorName)},
        {"group", optionalText(group)},
        {"group_match",
         match ? EvidenceScalar::text(std::string(rawValue(*match))) : EvidenceScalar::null()},
        {"rule", rule ? EvidenceScalar::text(rule->text()) : EvidenceScalar::null()},
        {"line",
         rule && rule->line ? EvidenceScalar::integer(*rule->line) : EvidenceScalar::null()},
    };
}

// Group and rule come from decidingOf, so an origin-wide rule wins here as it does in
// agentDisallowEvidence. The kind of match is known only to the verdict and is null without one.
EvidenceRecord evidenceRecord(const AgentReadinessReport::Agent& agent) {
    const Deciding deciding = decidingOf(agent);
    std::optional<AgentGroupMatch> match;
    if (agent.verdict)
        match = agent.verdict->match;
    EvidenceRecord record = agentVerdictRecord(agent.entry, deciding.group, match, deciding.rule);
    record["agent_class"] = EvidenceScalar::text(std::string(rawValue(agent.entry.agentClass)));
    return record;
}

// Reads the verdict alone and ignores disallowedEverything. It serves
// trainingSignalConflictEvidence, whose agents are allowed, so there is no refusing rule to
// prefer. Without a verdict, group, rule and line are all null.
EvidenceRecord ruleRecord(const AgentReadinessReport::Agent& agent) {
    const std::optional<RobotsTxt::Rule> rule =
        agent.verdict ? agent.verdict->rule : std::optional<RobotsTxt::Rule>();
    return EvidenceRecord{
        {"agent_id", EvidenceScalar::text(agent.entry.id)},
        {"agent_name", EvidenceScalar::text(agent.entry.name)},
        {"operator", EvidenceScalar::text(agent.entry.operatorName)},
        {"group", agent.verdict ? optionalText(agent.verdict->group) : EvidenceScalar::null()},
        {"rule", rule ? EvidenceScalar::text(rule->text()) : EvidenceScalar::null()},
        {"line",
         rule && rule->line ? EvidenceScalar::integer(*rule->line) : EvidenceScalar::null()},
    };
}

// Sorts in place. The sort is stable, so signals that share a line number keep their order and the
// output doesn't vary between runs.
void sortByLine(std::vector<ContentSignal>& signals) {
    std::stable_sort(
        signals.begin(), signals.end(),
        [](const ContentSignal& a, const ContentSignal& b) { return a.line < b.line; });
}

// These values come from the registry and not from the examined file, hence the reference role and
// the registry origin.
std::vector<EvidenceItem> agentIdentityItems(const AgentEntry& entry) {
    return {
        item("agent_id", "Agent (registry id)", EvidenceRole::reference,
             EvidenceOrigin::agentRegistry, EvidenceValue::text(entry.id)),
        item("agent_name", "Agent name", EvidenceRole::reference, EvidenceOrigin::agentRegistry,
             EvidenceValue::text(entry.name)),
        item("operator", "Operator", EvidenceRole::reference, EvidenceOrigin::agentRegistry,
             EvidenceValue::text(entry.operatorName)),
    };
}

// Returns five to eight items: three for identity, then group, rule and line as far as they are
// known, then the scope and the start URL. An agent with a group and a rule without a line number
// gets seven.
std::vector<EvidenceItem> agentDisallowEvidence(const AgentReadinessReport::Agent& agent,
                                                const URL& startURL) {
    std::vector<EvidenceItem> items = agentIdentityItems(agent.entry);
    const Deciding deciding = decidingOf(agent);
    if (deciding.group)
        items.push_back(robotsItem("group", "User-agent group it follows",
                                   EvidenceValue::text(*deciding.group)));
    // The line is nested under the rule, since a line number says nothing without the rule it
    // belongs to.
    if (deciding.rule) {
        items.push_back(
            robotsItem("rule_text", "Rule", EvidenceValue::text(deciding.rule->text())));
        if (deciding.rule->line)
            items.push_back(
                robotsItem("line", "Line", EvidenceValue::integer(*deciding.rule->line)));
    }
    // Follows the same test as decidingOf, so the scope always fits the rule listed above it:
    // "origin" for an origin-wide rule, "start_url" for the verdict's.
    const bool wholeOrigin = agent.disallowedEverything.has_value();
    items.push_back(item("scope",
                         wholeOrigin ? "Applies to the whole origin" : "Applies to the start URL",
                         EvidenceRole::measured, EvidenceOrigin::robotsTxt,
                         EvidenceValue::text(wholeOrigin ? "origin" : "start_url")));
    items.push_back(item("start_url", "Start URL", EvidenceRole::reference, EvidenceOrigin::url,
                         EvidenceValue::url(startURL.absoluteString())));
    return items;
}

// Both parameters have the same type, so swapped arguments would compile. The first is the token
// that follows the * group and supplies the rule; the second adds only its id.
std::vector<EvidenceItem> inheritedRuleEvidence(const AgentReadinessReport::Agent& agent,
                                                const AgentReadinessReport::Agent& namedAgent) {
    std::vector<EvidenceItem> items{
        item("agent_id", "Token following the * group", EvidenceRole::reference,
             EvidenceOrigin::agentRegistry, EvidenceValue::text(agent.entry.id)),
        robotsItem("named_agent_id", "Same operator's token with its own group",
                   EvidenceValue::text(namedAgent.entry.id)),
    };
    // Without a deciding rule the two ids are still returned, and the rule and its line are left
    // out together.
    if (agent.verdict && agent.verdict->rule) {
        const RobotsTxt::Rule& rule = *agent.verdict->rule;
        items.push_back(
            robotsItem("star_rule_text", "Inherited * rule", EvidenceValue::text(rule.text())));
        if (rule.line)
            items.push_back(robotsItem("line", "Line", EvidenceValue::integer(*rule.line)));
    }
    return items;
}

// The first argument is Applebot's own verdict, reached through the Googlebot group, and not one
// computed for Googlebot. Each side is a list of one record, which keeps rule, group and answer
// together.
std::vector<EvidenceItem> applebotEvidence(const AgentRobotsVerdict& googlebot,
                                           const RobotsTxt::Verdict& star) {
    return {
        robotsItem("googlebot_rule",
                   "Googlebot group's verdict for the start URL (Applebot follows it)",
                   EvidenceValue::records(
                       {evidenceRecord(googlebot.rule, googlebot.group, googlebot.allowed)})),
        robotsItem("star_rule", "* group's verdict for the start URL",
                   EvidenceValue::records({evidenceRecord(star.rule, star.group, star.allowed)})),
    };
}

// Sorts a copy, because the caller's vector is const and its order is also the order of the
// finding's text.
std::vector<EvidenceItem> contentSignalEvidence(const std::vector<ContentSignal>& signals) {
    std::vector<ContentSignal> ordered = signals;
    sortByLine(ordered);
    std::vector<EvidenceRecord> records;
    records.reserve(ordered.size());
    for (const auto& signal : ordered)
        records.push_back(evidenceRecord(signal));
    return {robotsItem("content_signals", "Content-Signal lines",
                       EvidenceValue::records(std::move(records)))};
}

// The group's line appears only when known, but the rules item is always added. A group without
// rules therefore shows an empty list instead of no item.
std::vector<EvidenceItem> trainingSignalGroupEvidence(const std::vector<RobotsTxt::Rule>& rules,
                                                      std::optional<std::int64_t> line) {
    std::vector<EvidenceItem> items;
    if (line)
        items.push_back(robotsItem("group_line", "Group's line", EvidenceValue::integer(*line)));
    std::vector<EvidenceRecord> records;
    records.reserve(rules.size());
    for (const auto& rule : rules) {
        records.push_back(EvidenceRecord{
            {"text", EvidenceScalar::text(rule.text())},
            {"line", rule.line ? EvidenceScalar::integer(*rule.line) : EvidenceScalar::null()},
        });
    }
    items.push_back(
        robotsItem("rules", "Rules of the group", EvidenceValue::records(std::move(records))));
    return items;
}

// Tests each marker on its own, so a block with a beginning and no end yields just that line. If
// no marker is set the list is empty; checkRobotsTxtSignals asks hasAnyMarker before it calls.
std::vector<EvidenceItem> managedBlockEvidence(const CloudflareManagedMarkers& markers) {
    std::vector<EvidenceItem> items;
    if (markers.policyLine)
        items.push_back(robotsItem("policy_line", "Content Signals Policy line",
                                   EvidenceValue::integer(*markers.policyLine)));
    if (markers.beginLine)
        items.push_back(robotsItem("begin_line", "Managed block begins",
                                   EvidenceValue::integer(*markers.beginLine)));
    if (markers.endLine)
        items.push_back(
            robotsItem("end_line", "Managed block ends", EvidenceValue::integer(*markers.endLine)));
    return items;
}

// Dereferences each pointer without a test, so the list must hold no nulls.
// checkContentSignalConflicts fills it with addresses of agents in its report, which outlives the
// call.
std::vector<EvidenceItem> trainingSignalConflictEvidence(
    const ContentSignal& signal,
    const std::vector<const AgentReadinessReport::Agent*>& allowedAgents) {
    std::vector<EvidenceRecord> records;
    records.reserve(allowedAgents.size());
    for (const auto* agent : allowedAgents)
        records.push_back(ruleRecord(*agent));
    return {
        robotsItem("signal_line", "Content-Signal line", EvidenceValue::integer(signal.line)),
        robotsItem("signal_text", "Content-Signal as written", EvidenceValue::text(signal.text)),
        robotsItem("allowed_agents",
                   "Training agents named in their own group, with no Disallow rule",
                   EvidenceValue::records(std::move(records))),
    };
}

// Takes the verdict by reference, so the caller must first make sure there is one;
// checkContentSignalConflicts does so through googlebotMayCrawl.
std::vector<EvidenceItem> searchSignalConflictEvidence(const ContentSignal& signal,
                                                       const RobotsVerdict& googlebot) {
    return {
        robotsItem("signal_line", "Content-Signal line", EvidenceValue::integer(signal.line)),
        robotsItem("signal_text", "Content-Signal as written", EvidenceValue::text(signal.text)),
        robotsItem("googlebot_verdict", "Googlebot's verdict for the start URL",
                   EvidenceValue::records({evidenceRecord(googlebot)})),
    };
}

} // namespace vantorel
