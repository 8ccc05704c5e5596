/*
 * Turns a scan's optional report, discovery facts and finding counts into finished display text.
 * The robots.txt and discovery parts work alike: with data they become rows, without it the reach
 * of the scan picks one fixed note, and where the reach explains nothing the header's default note
 * stays. The findings summary is always filled in, from the counts first and the reach second.
 */
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelModel/Screens/AgentReadinessSectionViewModel.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <utility>

namespace vantorel {

namespace {

AgentReadinessSectionViewModel::Robots robotsPart(const AgentReadinessReport& report) {
    AgentReadinessSectionViewModel::Robots robots{
        .scopeNote = std::string(AgentReadinessReport::scopeNote),
        .outcomeNote = report.robotsOutcomeNote(),
    };
    for (const auto& row : report.classRows()) {
        robots.classRows.push_back({
            .label = std::string(row.label()),
            .accessibleSummary = row.summary(),
            .allowed = row.allowed,
            .disallowedEverything = row.disallowedEverything,
            .partlyDisallowed = row.partlyDisallowed,
            .notes = AgentReadinessSectionViewModel::notesLine(row.notes),
        });
    }
    // These rows appear whatever the report holds, since each value is a sentence or status the
    // report words itself.
    robots.signalRows = {
        {"Content signals", report.contentSignalsText()},
        {"Training signal", report.trainingSignalText()},
        {"Cloudflare-managed", report.cloudflareManagedText()},
        {"Agent list", report.registryNote()},
    };
    return robots;
}

std::vector<AgentReadinessSectionViewModel::FactRow>
discoveryRows(const AgentDiscoveryFacts& discovery) {
    return {
        {"/llms.txt", discovery.llmsTxtStatusText()},
        {"Markdown", discovery.markdownStatusText()},
        {"API catalog", discovery.apiCatalogStatusText()},
        {"AI catalog (MCP)", discovery.aiCatalogStatusText()},
    };
}

} // namespace

AgentReadinessSectionViewModel
AgentReadinessSectionViewModel::make(const std::optional<AgentReadinessReport>& report,
                                     const std::optional<AgentDiscoveryFacts>& discovery,
                                     const AgentReadinessCounts& counts,
                                     const LocaleServices& locale, const Reach& reach) {
    AgentReadinessSectionViewModel section;
    if (report)
        section.robots = robotsPart(*report);
    else if (reach.stoppedBeforeRobotsTxt)
        section.robotsNote = robotsStoppedFirst;
    // The order matters: a scan that crawled no page also got no answer, so the narrower reason is
    // tested first. A stop comes last, as it explains the gap only when some page did answer.
    if (discovery)
        section.discovery = discoveryRows(*discovery);
    else if (reach.noPageCrawled)
        section.discoveryNote = discoveryNotCrawled;
    else if (reach.noPageAnswered)
        section.discoveryNote = discoveryNoAnswer;
    else if (reach.stopped)
        section.discoveryNote = discoveryStoppedFirst;
    section.findingsSummary = findingsSummaryText(counts, locale, reach);
    // The same threshold as the summary's, so the button shows exactly when the summary lists
    // counts.
    section.showsFindingsButton = counts.total() >= 1;
    return section;
}

std::string AgentReadinessSectionViewModel::findingsSummaryText(const AgentReadinessCounts& counts,
                                                                const LocaleServices& locale,
                                                                const Reach& reach) {
    // Counts outrank the reach: findings recorded without a crawled page are still listed.
    if (counts.total() < 1 && reach.noPageCrawled)
        return std::string(findingsNotCrawled);
    if (counts.total() < 1 && reach.noPageAnswered)
        return std::string(findingsNoAnswer);
    if (counts.total() < 1)
        return "No agent readiness findings. These are counted separately from the SEO issue "
               "totals.";
    std::vector<std::string> parts;
    // Severities with a zero count are left out: high 3, warning 1 and the rest 0 read "3 high, 1
    // warning". At least one part is expected here, as totals below one have returned above.
    const auto add = [&](std::int64_t count, std::string word) {
        if (count > 0)
            parts.push_back(locale.groupedInteger(count) + " " + std::move(word));
    };
    add(counts.critical, "critical");
    add(counts.high, "high");
    add(counts.warning, std::string(Text::pluralized(counts.warning, "warning", "warnings")));
    add(counts.info, "info");
    return "Agent readiness findings: " + joinedText(parts, ", ") +
           ". Counted separately from the SEO issue totals.";
}

std::optional<std::string>
AgentReadinessSectionViewModel::notesLine(const std::vector<std::string>& notes) {
    // Without this check an empty list would yield a lone period. Notes "A" and "B" become "A.
    // B.", so a note should not bring its own closing period.
    if (notes.empty())
        return std::nullopt;
    return joinedText(notes, ". ") + ".";
}

} // namespace vantorel
