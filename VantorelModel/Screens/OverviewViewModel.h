#pragma once

// The overview's rules: the first result screen of a scan. It holds no
// analysis of its own; it turns the scan record's stored summary, the
// loaded results and the comparison with the previous completed scan into
// the texts and rows the screen lays out, and its actions set the issue
// filters of the application model and switch to the Issues screen.

#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ScanSummary.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelModel/Screens/AgentReadinessSectionViewModel.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class AppModel;
class LocaleServices;

struct OverviewViewModel {
    // Where the header link goes when the start address does not parse.
    static constexpr std::string_view makersSite = "https://vantorel.org";

    static constexpr std::string_view issuesSectionTitle = "Issues in this scan";
    static constexpr std::string_view nothingToFix = "Nothing to fix.";
    // In place of nothingToFix when no page was analysed: nothing was looked at.
    static constexpr std::string_view nothingChecked = "Not checked: no page was crawled.";
    static constexpr std::string_view crawlSectionTitle = "Crawl";
    static constexpr std::string_view pagesAnalyzedTitle = "Pages analyzed";
    // In its place when each page analysed withheld itself or got no
    // answer: the tile then counts the pages read, none.
    static constexpr std::string_view pagesReadTitle = "Pages read";
    static constexpr std::string_view noStartHere = "No critical issues or warnings in this scan.";
    static constexpr std::string_view noStartHereSymbol = "checkmark.seal";
    static constexpr std::string_view javaScriptRenderedNote = "· JavaScript rendered";
    static constexpr std::string_view javaScriptRenderingFailedNote =
        "· JavaScript rendering failed";
    static constexpr std::string_view noAnswerTitle = "The site didn't answer";
    static constexpr std::string_view withheldTitle = "The site withheld its pages";
    static constexpr std::string_view ledNowhereTitle = "The start page led nowhere";
    static constexpr std::string_view noPageTitle = "No page was read";
    static constexpr std::string_view leadSymbol = "exclamationmark.triangle";

    // What the screen shows under its header.
    enum class Body {
        emptyState, // the scan has no summary
        loading,    // the tiles (and banner), then a spinner until the results are cached
        results,
    };

    struct HeaderLink {
        std::string text; // the start address exactly as stored
        std::string destination;

        bool operator==(const HeaderLink&) const = default;
    };

    struct EmptyStateContent {
        std::string title;
        std::string symbol;
        std::string message;
        std::string actionTitle;
        // "Scan Again" while no scan of the website runs: a rescan then
        // would only find the running one.
        bool isActionEnabled = true;

        bool operator==(const EmptyStateContent&) const = default;
    };

    struct StatTileContent {
        std::string title;
        std::int64_t value = 0;
        std::string symbol;
        // The severity whose colour tints the symbol; none for the primary colour.
        std::optional<Severity> tint;

        bool operator==(const StatTileContent&) const = default;
    };

    struct StartHere {
        Finding finding;
        std::int64_t sameIssueCount = 1;

        bool operator==(const StartHere&) const = default;
    };

    // What leads the results in place of the start-here card when the scan
    // read nothing of the site beyond its start page: a finding's advice
    // would not say what matters.
    struct Lead {
        std::string title;
        std::string message;

        bool operator==(const Lead&) const = default;
    };

    struct IssueCountRow {
        IssueCode code = IssueCode::titleMissing;
        std::int64_t count = 0;

        bool operator==(const IssueCountRow&) const = default;
    };

    struct CrawlRow {
        std::string label;
        std::string value;
        // Selectable, wrapping over as many lines as it needs.
        bool multiline = false;

        bool operator==(const CrawlRow&) const = default;
    };

    static Body body(const ScanRecord& scan, bool contentLoaded);

    static HeaderLink headerLink(const Project& project);
    // The status text, " · " and the start time.
    static std::string statusLine(const ScanRecord& scan, const LocaleServices& locale);
    // The header's note beside the status: rendered, or asked to render and
    // no page could be; none when rendering was off or no page was read to
    // render. `pages`, once loaded, also tell a start page that led nowhere
    // and so was not rendered.
    static std::optional<std::string_view>
    renderingNote(const ScanRecord& scan, const std::vector<PageSnapshot>& pages = {});
    // "Since the previous scan: 2 resolved, 1 new"
    static std::string sincePreviousScanText(const ScanComparison& comparison);
    static EmptyStateContent emptyState(const ScanRecord& scan, bool scanRunning);
    static std::vector<StatTileContent> statTiles(const ScanSummary& summary);
    // Nothing when the scan has no critical, high or warning finding outside
    // agent readiness.
    static std::optional<StartHere> startHere(const std::vector<Finding>& findings);
    // The lead of a scan that read nothing of the site beyond its start
    // page, the first of noAnswer, withheldStartPage and startPageLedNowhere
    // that applies: what the results and the first audit lead with in place
    // of a finding.
    static std::optional<Lead> unreadSite(const ScanRecord& scan, const CrawlFacts& facts,
                                          const std::vector<PageSnapshot>& pages);
    // When the scan reached no page and a request for its start address
    // (its origin's robots.txt, or the page) got no HTTP response:
    // that plain fact in the transport's words, and what to check. Nothing
    // otherwise, also where the server answered with an error or a redirect.
    static std::optional<Lead> noAnswer(const ScanRecord& scan, const CrawlFacts& facts,
                                        const std::vector<PageSnapshot>& pages);
    // When the scan read no page and its start page answered, withholding
    // itself (401, 403, 429, 5xx): the status and its Retry-After, and what
    // may cause it. Nothing otherwise.
    static std::optional<Lead> withheldStartPage(const ScanRecord& scan,
                                                 const std::vector<PageSnapshot>& pages);
    // When the start page answered with no page of the site (a redirect out
    // of the scan's scope or into a loop, 404, 410 or another 4xx) and no
    // other page was read: where the request went, that only the start page
    // was read, and what to scan instead. Nothing otherwise.
    static std::optional<Lead> startPageLedNowhere(const ScanRecord& scan,
                                                   const std::vector<PageSnapshot>& pages);
    // When the scan analysed no page and has no finding to start with (it
    // was stopped or interrupted first, say): that it read nothing. The
    // screen shows it only after unreadSite and startHere gave none.
    static std::optional<Lead> noPageAnalyzed(const ScanRecord& scan);

    // The SEO codes of the summary, by catalog severity, then count (larger
    // first), then raw value; counts under a raw value that names no code
    // are left out.
    static std::vector<IssueCountRow> issueCountRows(const ScanSummary& summary);
    // What the section says without rows: nothingToFix, or nothingChecked
    // when no page was analysed.
    static std::string_view noIssueRowsText(const ScanSummary& summary);

    // `pages`: the scan's pages, which hold the renderer's errors.
    static std::vector<CrawlRow> crawlRows(const ScanRecord& scan, const CrawlFacts& facts,
                                           const std::vector<PageSnapshot>& pages,
                                           const LocaleServices& locale);
    // The fact's status, or why robots.txt was not checked.
    static std::string robotsTxtSummary(const ScanRecord& scan, const CrawlFacts& facts);
    // No robots.txt was read and the scan was stopped before any page: it
    // may have been stopped while robots.txt loaded, or the file was not
    // asked for.
    static bool stoppedBeforeRobotsTxt(const ScanRecord& scan, const CrawlFacts& facts);
    // What was read, or why no sitemap was requested.
    static std::string sitemapsSummary(const ScanRecord& scan, const CrawlFacts& facts,
                                       const LocaleServices& locale);
    // The rendering setting, and what it rendered; "Not checked" when the scan
    // crawled no page, or read none. The crawl rows also say so of a start page
    // that led nowhere and was not rendered. `renderError`: what the renderer
    // said, when the pages it failed on all say the same.
    static std::string renderingSummary(const ScanRecord& scan,
                                        const std::optional<std::string>& renderError,
                                        const LocaleServices& locale);
    // The error every page whose rendering failed gives; none when no page
    // failed or they fail for different reasons.
    static std::optional<std::string> sharedRenderError(const std::vector<PageSnapshot>& pages);
    static std::string scopeSummary(const ScanRecord& scan, const LocaleServices& locale);

    // For the scan's start address; nothing when it does not parse or the
    // facts hold no robots.txt of its origin.
    static std::optional<AgentReadinessReport> agentReadinessReport(const ScanRecord& scan,
                                                                    const CrawlFacts& facts);
    // How far the scan got, for the section's notes of what it did not read.
    static AgentReadinessSectionViewModel::Reach agentReadinessReach(const ScanRecord& scan,
                                                                     const CrawlFacts& facts);

    // The screen's actions: each sets the issue filter, then selects the
    // Issues section unless it is selected already.
    static void showIssues(AppModel& model, IssueCode code);
    static void showJavaScriptIssues(AppModel& model, const ScanSummary& summary);
    static void showAgentReadinessIssues(AppModel& model);
};

} // namespace vantorel
