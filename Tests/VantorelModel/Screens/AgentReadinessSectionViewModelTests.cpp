/*
 * Checks how the agent readiness section turns a scan's results into the texts and rows it shows.
 * Section::make takes an optional robots.txt report, optional discovery facts, the finding counts,
 * a locale and, where a test gives one, a Reach telling how far the scan got. An absent report or
 * absent facts leave that part empty with a note saying why, and the counts alone decide whether
 * the findings button shows. reportFor builds the reports from a chosen outcome, and signal picks
 * one row's value out of a finished section. The tests share only the constant locale and start
 * URL, so they can run in any order.
 */
#include <VantorelModel/Screens/AgentReadinessSectionViewModel.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Outcome = RobotsTxtFact::Outcome;
using Section = AgentReadinessSectionViewModel;

// Fixed rather than taken from the system, because expected texts depend on it: 1234 must come out
// as "1,234".
const LocaleServices locale("en_US");
const URL startURL = *URL::parse("https://example.com/");

// Builds a report as a scan with the given outcome would. The status code follows the outcome: 200
// for a parsed file, 404 for an unavailable one and 503 otherwise. The text is used only for a
// parsed file and ignored for the rest.
AgentReadinessReport reportFor(Outcome outcome, std::string_view text = {}) {
    RobotsTxtFact fact{.url = "https://example.com/robots.txt", .outcome = outcome};
    fact.statusCode = outcome == Outcome::parsed        ? 200
                      : outcome == Outcome::unavailable ? 404
                                                        : 503;
    if (outcome == Outcome::parsed)
        fact.rules = RobotsTxt::fromText(text);
    auto report = AgentReadinessReport::make(fact, startURL);
    // A failed make is recorded here, and the empty report returned below lets the calling test go
    // on without reading an empty optional.
    EXPECT_TRUE(report);
    return report.value_or(AgentReadinessReport{});
}

// Four bare numbers in order of severity keep the tables short: counts(0, 1, 0, 1234) is one high
// and 1234 info findings.
AgentReadinessCounts counts(std::int64_t critical, std::int64_t high, std::int64_t warning,
                            std::int64_t info) {
    return AgentReadinessCounts{
        .critical = critical, .high = high, .warning = warning, .info = info};
}

// Throws if the section has no robots part, so call it only on one made from a report. A label
// that isn't found fails the test and gives an empty string, so a renamed row shows up by its
// label.
std::string signal(const Section& section, std::string_view label) {
    for (const auto& row : section.robots.value().signalRows) {
        if (row.label == label)
            return row.value;
    }
    ADD_FAILURE() << label;
    return {};
}

TEST(AgentReadinessSection, FindingsSummary) {
    // Severities with a count of zero are left out, so counts(2, 0, 1, 3) names critical, warning
    // and info but not high. Only "warning" takes a plural: one gives "1 warning", two give "2
    // warnings". The button shows as soon as one count is above zero.
    const struct {
        AgentReadinessCounts counts;
        const char* text;
        bool button;
    } cases[] = {
        {counts(0, 0, 0, 0),
         "No agent readiness findings. These are counted separately from the SEO issue totals.",
         false},
        {counts(2, 0, 1, 3),
         "Agent readiness findings: 2 critical, 1 warning, 3 info. Counted separately from the "
         "SEO issue totals.",
         true},
        {counts(0, 0, 2, 0),
         "Agent readiness findings: 2 warnings. Counted separately from the SEO issue totals.",
         true},
        {counts(0, 1, 0, 1234),
         "Agent readiness findings: 1 high, 1,234 info. Counted separately from the SEO issue "
         "totals.",
         true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const auto section = Section::make(std::nullopt, std::nullopt, row.counts, locale);
        EXPECT_EQ(section.findingsSummary, row.text);
        EXPECT_EQ(section.showsFindingsButton, row.button);
    }
}

TEST(AgentReadinessSection, NotesJoinIntoOneSentenceLine) {
    // No notes give nullopt rather than an empty string, so a row can tell that it has no line to
    // show.
    EXPECT_EQ(Section::notesLine({}), std::nullopt);
    EXPECT_EQ(Section::notesLine({"Approximate: one agent falls back to *"}),
              "Approximate: one agent falls back to *.");
    // Each note gets its full stop, with a space between them, and its letters stay as they are:
    // "second note" keeps its small s in mid-line.
    EXPECT_EQ(Section::notesLine({"First note", "second note"}), "First note. second note.");
}

TEST(AgentReadinessSection, WithoutReportOrDiscoveryBothPartsAreNotChecked) {
    // One warning with neither part present shows that the button depends on the counts and not on
    // what was read.
    const auto section = Section::make(std::nullopt, std::nullopt, counts(0, 0, 1, 0), locale);
    EXPECT_EQ(section.robots, std::nullopt);
    EXPECT_EQ(section.robotsNote,
              "Not checked: robots.txt wasn't read for this scan (turned off, or the scan "
              "predates robots.txt checks).");
    EXPECT_EQ(section.discovery, std::nullopt);
    // The findings line stays.
    EXPECT_TRUE(section.showsFindingsButton);
}

// Stopped while robots.txt loaded: neither turned off nor an older scan.
TEST(AgentReadinessSection, AScanStoppedBeforeRobotsTxtSaysSo) {
    const Section::Reach beforeRobots{.noPageCrawled = true,
                                      .noPageAnswered = true,
                                      .stopped = true,
                                      .stoppedBeforeRobotsTxt = true};
    const auto stopped =
        Section::make(std::nullopt, std::nullopt, counts(0, 0, 0, 0), locale, beforeRobots);
    EXPECT_EQ(stopped.robots, std::nullopt);
    EXPECT_EQ(stopped.robotsNote,
              "Not checked: robots.txt wasn't read for this scan (the scan stopped first, or it "
              "was turned off).");
    EXPECT_EQ(stopped.discoveryNote, "Not checked: no page was crawled.");
    // A file that was read is shown whatever the scan's end.
    const auto read = Section::make(reportFor(Outcome::unavailable), std::nullopt,
                                    counts(0, 0, 0, 0), locale, beforeRobots);
    // The same Reach that explained the missing file above has no say once a report is given.
    EXPECT_TRUE(read.robots);
}

// Where the scan had nothing to read the agent files and findings from,
// the section says so rather than "predates these checks" or "no findings".
TEST(AgentReadinessSection, PartsTheScanNeverReachedSayWhy) {
    using Reach = Section::Reach;
    const std::string none =
        "No agent readiness findings. These are counted separately from the SEO issue totals.";
    // The flags have an order of precedence. With no page crawled, that reason wins even if
    // noPageAnswered and stopped are set as well; noPageAnswered speaks only when pages were
    // crawled. A stop after some pages changes the discovery note alone, and the findings line
    // keeps its usual "No agent readiness findings" wording.
    const struct {
        const char* name;
        Reach reach;
        std::string_view discoveryNote;
        std::string findings;
    } cases[] = {
        {"nothing told", Reach{},
         "Not checked: this scan predates these checks or they were turned off.", none},
        {"no page crawled", Reach{.noPageCrawled = true, .noPageAnswered = true},
         "Not checked: no page was crawled.",
         "Agent readiness findings: not checked, as no page was crawled."},
        {"stopped before any page",
         Reach{.noPageCrawled = true, .noPageAnswered = true, .stopped = true},
         "Not checked: no page was crawled.",
         "Agent readiness findings: not checked, as no page was crawled."},
        {"no page answered", Reach{.noPageAnswered = true}, "Not checked: no page answered.",
         "Agent readiness findings: not checked, as no page answered."},
        {"stopped after some pages", Reach{.stopped = true},
         "Not checked: the scan stopped first, or these checks were turned off.", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are all zero here because only then may the Reach replace the findings line;
        // the second section below, with one warning, gets the same text in every row.
        const auto section =
            Section::make(std::nullopt, std::nullopt, counts(0, 0, 0, 0), locale, c.reach);
        EXPECT_EQ(section.discovery, std::nullopt);
        EXPECT_EQ(section.discoveryNote, c.discoveryNote);
        EXPECT_EQ(section.findingsSummary, c.findings);
        EXPECT_FALSE(section.showsFindingsButton);
        // Findings robots.txt raised are counted whatever else was read.
        const auto found =
            Section::make(std::nullopt, std::nullopt, counts(0, 0, 1, 0), locale, c.reach);
        EXPECT_EQ(found.findingsSummary,
                  "Agent readiness findings: 1 warning. Counted separately from the SEO issue "
                  "totals.");
    }
    // Files that were read are shown whatever the scan's end.
    AgentDiscoveryFacts facts;
    // Default facts hold no results, yet they are enough: the part appears because facts were
    // given, not because of what they say.
    EXPECT_TRUE(
        Section::make(std::nullopt, facts, counts(0, 0, 0, 0), locale, Reach{.stopped = true})
            .discovery);
}

TEST(AgentReadinessSection, WithoutRobotsTxtSaysItAsksNothing) {
    const auto section =
        Section::make(reportFor(Outcome::unavailable), std::nullopt, counts(0, 0, 0, 0), locale);
    ASSERT_TRUE(section.robots);
    EXPECT_EQ(section.robots->scopeNote,
              "What robots.txt asks each documented agent, not whether a firewall or CDN lets it "
              "in. Whether an agent follows robots.txt is up to its operator.");
    EXPECT_EQ(section.robots->outcomeNote, "No robots.txt, so it asks nothing of any agent.");
    // The class rows are still there without a file, since "asks nothing" is an answer for each
    // agent class and not a missing one.
    EXPECT_FALSE(section.robots->classRows.empty());
    EXPECT_EQ(signal(section, "Cloudflare-managed"), "Not applicable (no robots.txt)");
}

TEST(AgentReadinessSection, ParsedFileHasNoOutcomeNoteAndRowsInClassOrder) {
    const auto report = reportFor(Outcome::parsed, "User-agent: GPTBot\nDisallow: /\n");
    const auto section = Section::make(report, std::nullopt, counts(0, 0, 0, 0), locale);
    ASSERT_TRUE(section.robots);
    EXPECT_EQ(section.robots->outcomeNote, std::nullopt);
    // The expected rows come from the report itself, so this test pins the order and the copying
    // of each field, not the agent registry's contents, which can grow without breaking it.
    const auto rows = report.classRows();
    // Stops the test on a difference in size, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(section.robots->classRows.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(rows[index].summary());
        const auto& shown = section.robots->classRows[index];
        EXPECT_EQ(shown.label, label(rows[index].agentClass));
        EXPECT_EQ(shown.accessibleSummary, rows[index].summary());
        EXPECT_EQ(shown.allowed, rows[index].allowed);
        EXPECT_EQ(shown.disallowedEverything, rows[index].disallowedEverything);
        EXPECT_EQ(shown.partlyDisallowed, rows[index].partlyDisallowed);
        // The report keeps its notes as a list while the section shows one line, so the comparison
        // goes through notesLine; a row without notes must give nullopt.
        EXPECT_EQ(shown.notes, Section::notesLine(rows[index].notes));
    }
    std::vector<std::string> labels;
    for (const auto& row : section.robots->signalRows)
        labels.push_back(row.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Content signals", "Training signal",
                                                "Cloudflare-managed", "Agent list"}));
    EXPECT_EQ(signal(section, "Agent list"), report.registryNote());
}

TEST(AgentReadinessSection, CloudflareMarkerTexts) {
    // The marker flag has three states, and nullopt reads differently by outcome: a parsed file
    // was stored before the check existed, an unavailable one has nothing to check, and an
    // unreachable one stays unknown.
    const struct {
        std::optional<bool> managed;
        Outcome outcome;
        const char* text;
    } cases[] = {
        {true, Outcome::parsed,
         "The file matches Cloudflare's managed robots.txt markers, so part of it may be "
         "generated by Cloudflare. Vantorel can't see your Cloudflare settings."},
        {false, Outcome::parsed, "No Cloudflare managed robots.txt markers found"},
        {std::nullopt, Outcome::parsed,
         "Unknown: this robots.txt was stored before Vantorel checked for the markers. Scan "
         "again to check."},
        {std::nullopt, Outcome::unavailable, "Not applicable (no robots.txt)"},
        {std::nullopt, Outcome::unreachable, "Unknown: robots.txt was unreachable"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        auto report = reportFor(row.outcome, "User-agent: *\nDisallow: /private/\n");
        // Overwrites whatever the report worked out from the text, which holds no markers. This is
        // how the table gets a parsed file with the flag true, or with none stored.
        report.cloudflareManaged = row.managed;
        const auto section = Section::make(report, std::nullopt, counts(0, 0, 0, 0), locale);
        EXPECT_EQ(signal(section, "Cloudflare-managed"), row.text);
    }
}

TEST(AgentReadinessSection, DiscoveryRowsInOrder) {
    AgentDiscoveryFacts facts;
    const auto section = Section::make(std::nullopt, facts, counts(0, 0, 0, 0), locale);
    ASSERT_TRUE(section.discovery);
    // The values come from the facts' own status texts, so a change of wording there leaves this
    // test alone. What it holds fast is the four labels, their order and which status belongs to
    // which label.
    const std::vector<Section::FactRow> expected{
        {"/llms.txt", facts.llmsTxtStatusText()},
        {"Markdown", facts.markdownStatusText()},
        {"API catalog", facts.apiCatalogStatusText()},
        {"AI catalog (MCP)", facts.aiCatalogStatusText()},
    };
    EXPECT_EQ(*section.discovery, expected);
}

} // namespace
} // namespace vantorel
