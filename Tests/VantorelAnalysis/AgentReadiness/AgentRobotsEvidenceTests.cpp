/*
 * Pins the exact evidence that robots.txt verdicts, rules, Content-Signal lines and managed-block
 * markers are turned into. Small builders make the inputs, the functions under test turn them into
 * records or item lists, and most checks render both actual and expected values with recordText or
 * itemsText and compare the strings. Agent entries come from the real AgentRegistry, so a change
 * to a registered name, operator or class shows up here as a failed comparison. The tests share
 * only constant rules and can run in any order.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/AgentReadiness/AgentEvidenceFixtures.h>
#include <VantorelAnalysis/AgentReadiness/AgentRobotsEvidence.h>
#include <VantorelCore/Agents/AgentRegistry.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;
using testing::keysOf;
using testing::recordsText;
using testing::recordText;
using testing::robotsTxtEvidence;
using Agent = AgentReadinessReport::Agent;
using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Rule = RobotsTxt::Rule;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// The stored text is the value with "Content-Signal: " in front, so expected records must carry
// that prefix too. Leaving userAgents empty models a line that stands before any User-agent line.
ContentSignal signal(std::int64_t line, std::string_view value,
                     std::vector<std::string> userAgents = {}) {
    // The view is copied into a std::string first because a string literal and a string_view have
    // no operator+ to join them.
    return ContentSignal(line, "Content-Signal: " + std::string(value), value,
                         std::move(userAgents));
}

// A missing id fails the test but does not end it: ASSERT macros cannot be used in a function that
// returns a value, so value_or supplies a default entry instead of reading an empty optional.
AgentEntry registryEntry(std::string_view id) {
    const auto entry = AgentRegistry::entry(id);
    EXPECT_TRUE(entry) << id;
    return entry.value_or(AgentEntry{});
}

// Rule and group are independent optionals, because an agent can be judged by a group in which no
// rule matched. Designated initializers must stay in the member order of AgentRobotsVerdict.
AgentRobotsVerdict verdict(std::string_view agentID, bool allowed, std::optional<Rule> rule,
                           std::optional<std::string> group, AgentGroupMatch match) {
    return AgentRobotsVerdict{.agentID = std::string(agentID),
                              .allowed = allowed,
                              .rule = std::move(rule),
                              .group = std::move(group),
                              .match = match,
                              .isExact = true};
}

// Pattern and line number both differ from those of disallowPrivate (2 against 7), so a record
// shows which of the two rules it was built from.
const Rule disallowAll{.allow = false, .pattern = "/", .line = 2};
const Rule disallowPrivate{.allow = false, .pattern = "/private/", .line = 7};
// Has no line number, which lets the tests check that a rule can be reported with its text while
// its line is null.
const Rule allowAll{.allow = true, .pattern = "/", .line = std::nullopt};

// Undefined keys are listed lower-cased, in the order written and with repeats: "foo=1,
// ai-input=yes, Bar=no, foo=2" gives "foo, bar, foo", since ai-input is a defined key. With none
// undefined the field is empty text, whereas a signal without user agents gets null.
TEST(AgentRobotsEvidence, ContentSignalRecords) {
    struct Case {
        const char* name;
        ContentSignal signal;
        EvidenceRecord expected;
    };
    const Case cases[] = {
        {"before any User-agent line, only defined keys",
         signal(1, "search=yes, ai-train=no"),
         {{"line", Scalar::integer(1)},
          {"text", Scalar::text("Content-Signal: search=yes, ai-train=no")},
          {"user_agents", Scalar::null()},
          {"undefined_keys", Scalar::text("")}}},
        {"in a group of two agents, with undefined keys",
         signal(9, "foo=1, ai-input=yes, Bar=no, foo=2", {"gptbot", "ccbot"}),
         {{"line", Scalar::integer(9)},
          {"text", Scalar::text("Content-Signal: foo=1, ai-input=yes, Bar=no, foo=2")},
          {"user_agents", Scalar::text("gptbot, ccbot")},
          {"undefined_keys", Scalar::text("foo, bar, foo")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordText(evidenceRecord(c.signal)), recordText(c.expected));
    }
}

TEST(AgentRobotsEvidence, AgentRecords) {
    const AgentEntry gptbot = registryEntry("gptbot");
    // The identity columns are fixed and the four that depend on the verdict are parameters. A
    // column without a value is expected as an explicit null, not left out.
    const auto base = [&](Scalar group, Scalar match, Scalar rule, Scalar line) {
        return EvidenceRecord{{"agent_id", Scalar::text("gptbot")},
                              {"agent_name", Scalar::text("GPTBot")},
                              {"operator", Scalar::text("OpenAI")},
                              {"group", group},
                              {"group_match", match},
                              {"rule", rule},
                              {"line", line}};
    };
    // A match of none is a known result and becomes the text "none"; the next check passes no
    // match at all and expects null. The two must stay distinct.
    EXPECT_EQ(
        recordText(agentVerdictRecord(gptbot, std::nullopt, AgentGroupMatch::none, std::nullopt)),
        recordText(base(Scalar::null(), Scalar::text("none"), Scalar::null(), Scalar::null())));
    EXPECT_EQ(recordText(agentVerdictRecord(gptbot, "*", std::nullopt, allowAll)),
              recordText(base(Scalar::text("*"), Scalar::null(), Scalar::text("Allow: /"),
                              Scalar::null())));

    struct Case {
        const char* name;
        Agent agent;
        EvidenceRecord expected;
    };
    // Takes the record by value, so it adds the class to a copy. The class column is what an
    // Agent's record has beyond the one from agentVerdictRecord.
    const auto withClass = [](EvidenceRecord record) {
        record["agent_class"] = Scalar::text("ai_training");
        return record;
    };
    const Case cases[] = {
        {"a disallow-everything rule beside a verdict of another group",
         Agent{.entry = gptbot,
               .verdict = verdict("gptbot", false, disallowPrivate, "gptbot", AgentGroupMatch::own),
               .disallowedEverything = RobotsTxt::GroupRule{.group = "*", .rule = disallowAll},
               .hasDisallowRules = true},
         withClass(base(Scalar::text("*"), Scalar::text("own"), Scalar::text("Disallow: /"),
                        Scalar::integer(2)))},
        {"the verdict alone",
         Agent{.entry = gptbot,
               .verdict = verdict("gptbot", false, disallowPrivate, "gptbot", AgentGroupMatch::own),
               .disallowedEverything = std::nullopt,
               .hasDisallowRules = true},
         withClass(base(Scalar::text("gptbot"), Scalar::text("own"),
                        Scalar::text("Disallow: /private/"), Scalar::integer(7)))},
        {"no verdict", Agent{.entry = gptbot},
         withClass(base(Scalar::null(), Scalar::null(), Scalar::null(), Scalar::null()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordText(evidenceRecord(c.agent)), recordText(c.expected));
    }
}

// Rule records are narrower than agent records: they carry no group_match and no agent_class, so
// the match passed in the verdicts must not appear in the output.
TEST(AgentRobotsEvidence, RuleRecordsOfReportAgents) {
    const AgentEntry ccbot = registryEntry("ccbot");
    const auto record = [](Scalar group, Scalar rule, Scalar line) {
        return EvidenceRecord{{"agent_id", Scalar::text("ccbot")},
                              {"agent_name", Scalar::text("CCBot")},
                              {"operator", Scalar::text("Common Crawl")},
                              {"group", group},
                              {"rule", rule},
                              {"line", line}};
    };
    // Judged by the * group with no matching rule: the group but no rule.
    EXPECT_EQ(recordText(ruleRecord(Agent{
                  .entry = ccbot,
                  .verdict = verdict("ccbot", true, std::nullopt, "*", AgentGroupMatch::star)})),
              recordText(record(Scalar::text("*"), Scalar::null(), Scalar::null())));
    EXPECT_EQ(recordText(ruleRecord(Agent{
                  .entry = ccbot,
                  .verdict = verdict("ccbot", true, allowAll, "ccbot", AgentGroupMatch::own)})),
              recordText(record(Scalar::text("ccbot"), Scalar::text("Allow: /"), Scalar::null())));
    // An agent without a verdict still yields a full row, with its identity filled in and the
    // other three columns null.
    EXPECT_EQ(recordText(ruleRecord(Agent{.entry = ccbot})),
              recordText(record(Scalar::null(), Scalar::null(), Scalar::null())));
}

TEST(AgentRobotsEvidence, ContentSignalsInLineOrder) {
    std::vector<ContentSignal> signals{signal(12, "a=1"), signal(3, "b=1"), signal(7, "c=1"),
                                       signal(3, "d=1")};
    sortByLine(signals);
    std::vector<std::string> texts;
    for (const auto& s : signals)
        texts.push_back(s.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Content-Signal: b=1", "Content-Signal: d=1",
                                               "Content-Signal: c=1", "Content-Signal: a=1"}));

    // The evidence lists every line sorted, without touching the file's order.
    std::vector<ContentSignal> many;
    for (std::int64_t line = 12; line >= 1; --line)
        many.push_back(signal(line, "search=yes"));
    const auto items = contentSignalEvidence(many);
    // ASSERT rather than EXPECT, because the following lines index items[0] and would read past
    // the end of an empty vector.
    ASSERT_EQ(items.size(), 1u);
    // std::get throws if the value holds another alternative, which fails the test. The reference
    // points into items, so items has to outlive it.
    const auto& records = std::get<Value::Records>(items[0].value.storage).records;
    ASSERT_EQ(records.size(), 12u);
    EXPECT_EQ(records.front().at("line"), Scalar::integer(1));
    EXPECT_EQ(records.back().at("line"), Scalar::integer(12));
    EXPECT_EQ(many.front().line, 12);
    EXPECT_EQ(items[0].label, "Content-Signal lines");
    EXPECT_EQ(items[0].origin, Origin::robotsTxt);
    EXPECT_EQ(items[0].role, Role::observed);
}

TEST(AgentRobotsEvidence, DisallowedAgentItems) {
    const URL start = testing::url("https://a.example/");
    const AgentEntry gptbot = registryEntry("gptbot");
    // Identity items have the reference role and the registry as origin, unlike the robots.txt
    // items, which are observed. Both scenarios below start from a copy of this list.
    const auto identity = std::vector<EvidenceItem>{
        EvidenceItem::make("agent_id", "Agent (registry id)", Role::reference,
                           Origin::agentRegistry, Value::text("gptbot")),
        EvidenceItem::make("agent_name", "Agent name", Role::reference, Origin::agentRegistry,
                           Value::text("GPTBot")),
        EvidenceItem::make("operator", "Operator", Role::reference, Origin::agentRegistry,
                           Value::text("OpenAI")),
    };
    const EvidenceItem startItem = EvidenceItem::make(
        "start_url", "Start URL", Role::reference, Origin::url, Value::url("https://a.example/"));

    // The whole origin: group and rule come from the disallow-everything rule.
    auto expected = identity;
    expected.push_back(robotsTxtEvidence("group", "User-agent group it follows", Role::observed,
                                         Value::text("*")));
    expected.push_back(
        robotsTxtEvidence("rule_text", "Rule", Role::observed, Value::text("Disallow: /")));
    expected.push_back(robotsTxtEvidence("line", "Line", Role::observed, Value::integer(2)));
    // Scope is measured, not observed, since it is a conclusion and not text read from the file.
    expected.push_back(EvidenceItem::make("scope", "Applies to the whole origin", Role::measured,
                                          Origin::robotsTxt, Value::text("origin")));
    expected.push_back(startItem);
    EXPECT_EQ(
        itemsText(agentDisallowEvidence(
            Agent{.entry = gptbot,
                  .verdict =
                      verdict("gptbot", false, disallowPrivate, "gptbot", AgentGroupMatch::own),
                  .disallowedEverything = RobotsTxt::GroupRule{.group = "*", .rule = disallowAll}},
            start)),
        itemsText(expected));

    // The start URL, by a rule without a line number: no "line" item.
    expected = identity;
    expected.push_back(robotsTxtEvidence("group", "User-agent group it follows", Role::observed,
                                         Value::text("gptbot")));
    expected.push_back(
        robotsTxtEvidence("rule_text", "Rule", Role::observed, Value::text("Disallow: /")));
    // The rule here is also "Disallow: /", yet the scope is the start URL: it follows from
    // disallowedEverything being unset, not from the pattern.
    expected.push_back(EvidenceItem::make("scope", "Applies to the start URL", Role::measured,
                                          Origin::robotsTxt, Value::text("start_url")));
    expected.push_back(startItem);
    EXPECT_EQ(itemsText(agentDisallowEvidence(
                  Agent{.entry = gptbot,
                        .verdict = verdict("gptbot", false,
                                           Rule{.allow = false, .pattern = "/", .line = {}},
                                           "gptbot", AgentGroupMatch::own)},
                  start)),
              itemsText(expected));
}

TEST(AgentRobotsEvidence, GroupAndMarkerItems) {
    // A missing line number is handled in two ways. Inside a rule's row it stays as a null, as for
    // allowAll, while a missing group line drops the whole group_line item.
    EXPECT_EQ(
        itemsText(trainingSignalGroupEvidence({disallowAll, allowAll}, 5)),
        itemsText(
            {robotsTxtEvidence("group_line", "Group's line", Role::observed, Value::integer(5)),
             robotsTxtEvidence(
                 "rules", "Rules of the group", Role::observed,
                 Value::records(
                     {{{"text", Scalar::text("Disallow: /")}, {"line", Scalar::integer(2)}},
                      {{"text", Scalar::text("Allow: /")}, {"line", Scalar::null()}}}))}));
    // With no rules and no group line, the rules item is still produced, so an empty group remains
    // visible in the evidence.
    EXPECT_EQ(keysOf(trainingSignalGroupEvidence({}, std::nullopt)),
              (std::vector<std::string>{"rules"}));

    // Only markers that were found produce items: with just endLine set, neither a policy_line nor
    // a begin_line item appears.
    EXPECT_EQ(itemsText(managedBlockEvidence(CloudflareManagedMarkers{.endLine = 40})),
              itemsText({robotsTxtEvidence("end_line", "Managed block ends", Role::observed,
                                           Value::integer(40))}));
    EXPECT_EQ(itemsText(managedBlockEvidence(
                  CloudflareManagedMarkers{.policyLine = 1, .beginLine = 3, .endLine = 40})),
              itemsText({robotsTxtEvidence("policy_line", "Content Signals Policy line",
                                           Role::observed, Value::integer(1)),
                         robotsTxtEvidence("begin_line", "Managed block begins", Role::observed,
                                           Value::integer(3)),
                         robotsTxtEvidence("end_line", "Managed block ends", Role::observed,
                                           Value::integer(40))}));
}

} // namespace
} // namespace vantorel
