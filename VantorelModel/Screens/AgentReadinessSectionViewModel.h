#pragma once

// What the overview's agent readiness section shows: what robots.txt asks of
// each class of documented agents, the robots.txt signals aimed at AI use,
// the agent-discovery files the site serves, and the agent-readiness finding
// counts, which stand apart from the SEO totals. Every sentence about
// robots.txt or discovery comes from the report and the facts; the section
// only chooses among its fixed texts.

#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Comparison/AgentReadinessCounts.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class LocaleServices;

// How far the scan got, for the notes of the parts it did not reach. The
// default says nothing of it, as for a scan that predates these checks.
struct AgentReadinessReach {
    bool noPageCrawled = false;
    // No page got an HTTP response: none was crawled, or each failed.
    bool noPageAnswered = false;
    // Stopped (by the user, or by the application's end) before the
    // phases after the crawl.
    bool stopped = false;
    // Stopped while robots.txt loaded, or before it was asked for.
    bool stoppedBeforeRobotsTxt = false;

    bool operator==(const AgentReadinessReach&) const = default;
};

struct AgentReadinessSectionViewModel {
    static constexpr std::string_view title = "Agent readiness";
    static constexpr std::string_view robotsNotChecked =
        "Not checked: robots.txt wasn't read for this scan (turned off, or the scan predates "
        "robots.txt checks).";
    // A scan stopped before any page may have been stopped while it loaded.
    static constexpr std::string_view robotsStoppedFirst =
        "Not checked: robots.txt wasn't read for this scan (the scan stopped first, or it was "
        "turned off).";
    static constexpr std::string_view emergingStandardsHeading = "Emerging standards";
    static constexpr std::string_view discoveryNotChecked =
        "Not checked: this scan predates these checks or they were turned off.";
    // The files are read only once a page of the site has answered.
    static constexpr std::string_view discoveryNotCrawled = "Not checked: no page was crawled.";
    static constexpr std::string_view discoveryNoAnswer = "Not checked: no page answered.";
    // They are read after the crawl, which a stop ends first.
    static constexpr std::string_view discoveryStoppedFirst =
        "Not checked: the scan stopped first, or these checks were turned off.";
    // In place of "No agent readiness findings" where the checks had
    // nothing to read.
    static constexpr std::string_view findingsNotCrawled =
        "Agent readiness findings: not checked, as no page was crawled.";
    static constexpr std::string_view findingsNoAnswer =
        "Agent readiness findings: not checked, as no page answered.";
    static constexpr std::string_view showFindingsTitle = "Show Agent Readiness Issues";
    static constexpr std::string_view classColumn = "Agent class";
    static constexpr std::string_view allowedColumn = "Allowed";
    static constexpr std::string_view disallowedEverythingColumn = "Disallowed site-wide";
    static constexpr std::string_view partlyDisallowedColumn = "Partly disallowed";

    struct ClassRow {
        std::string label;
        std::string accessibleSummary; // read in place of the label and the counts
        std::int64_t allowed = 0;
        std::int64_t disallowedEverything = 0;
        std::int64_t partlyDisallowed = 0;
        // The notes as one caption line under the row; absent without notes.
        std::optional<std::string> notes;

        bool operator==(const ClassRow&) const = default;
    };

    using Reach = AgentReadinessReach;

    struct FactRow {
        std::string label;
        std::string value;

        bool operator==(const FactRow&) const = default;
    };

    // The robots.txt part; only with a report.
    struct Robots {
        std::string scopeNote;
        std::optional<std::string> outcomeNote; // only when the file was not parsed
        std::vector<ClassRow> classRows;
        std::vector<FactRow> signalRows;

        bool operator==(const Robots&) const = default;
    };

    // Absent: robotsNote in its place.
    std::optional<Robots> robots;
    std::string_view robotsNote = robotsNotChecked;
    // Absent: discoveryNote in its place; present: the disclaimer above the rows.
    std::optional<std::vector<FactRow>> discovery;
    std::string_view discoveryNote = discoveryNotChecked;
    std::string findingsSummary;
    bool showsFindingsButton = false;

    bool operator==(const AgentReadinessSectionViewModel&) const = default;

    static AgentReadinessSectionViewModel make(const std::optional<AgentReadinessReport>& report,
                                               const std::optional<AgentDiscoveryFacts>& discovery,
                                               const AgentReadinessCounts& counts,
                                               const LocaleServices& locale,
                                               const Reach& reach = {});

    // "Agent readiness findings: 2 critical, 1 warning. Counted separately …";
    // without findings, not checked where the scan had nothing to read.
    static std::string findingsSummaryText(const AgentReadinessCounts& counts,
                                           const LocaleServices& locale, const Reach& reach = {});
    // The notes joined with ". " and closed with "."; absent for none.
    static std::optional<std::string> notesLine(const std::vector<std::string>& notes);
};

} // namespace vantorel
