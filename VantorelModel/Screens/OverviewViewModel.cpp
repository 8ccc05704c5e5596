/*
 * Turns one stored scan (its record, summary, crawl facts and pages) into the texts, tiles and
 * rows of the overview, and carries its buttons over to the issues section. The summary decides
 * first: without one there is an empty state, with one the results show once their content is
 * loaded. For a scan that did not read the site, a lead is looked for in a fixed order, so that
 * the screen gives one explanation and not several. The helpers at the top answer the questions
 * that several texts share (was a page crawled, was the crawl stopped, which page is the start
 * page), which keeps those texts from contradicting one another. Apart from the last three
 * functions, which change the model, the code computes its answers from its arguments.
 */
#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/Display/IssueScope.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/HTTPFacts/RetryAfter.h>
#include <VantorelCore/Page/StartPageAnswer.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Crawl/CrawlResult.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Screens/JavaScriptDependencyBannerViewModel.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/OverviewViewModel.h>
#include <VantorelModel/Screens/ScreenTexts.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <algorithm>
#include <tuple>

namespace vantorel {

namespace {

// Shared by the robots.txt, sitemaps and missing pages rows, so that a stopped scan reads the same
// in each of them.
constexpr std::string_view stoppedFirst =
    "Not checked (the scan stopped first, or it was turned off)";

// An error text that says something; an empty one counts as none.
const std::string* errorText(const ScanRecord& scan) {
    // The pointer leads into the scan record and is valid as long as that record is, so callers
    // copy the text out.
    return scan.error && !scan.error->empty() ? &*scan.error : nullptr;
}

// A scan without a summary is read as one that crawled: nothing says otherwise.
bool anyPageCrawled(const ScanRecord& scan) {
    return !scan.summary || scan.summary->pagesAnalyzed > 0;
}

// The user's Stop, or the application's end: the crawl did not finish its phases.
bool crawlStopped(const ScanRecord& scan) {
    return scan.stopReason == rawValue(CrawlResult::StopReason::cancelled);
}

// Called for an empty sitemap list. An unreachable robots.txt is tested before the stop, so it is
// named as the cause even when the user also stopped the scan.
std::string sitemapsNotChecked(const ScanRecord& scan, const CrawlFacts& facts) {
    // A crawl that reads sitemaps requests at least the default location, so
    // an empty list means none was requested: the crawl ended at robots.txt,
    // was stopped before it got there, or was told not to read them.
    if (facts.robotsTxt && facts.robotsTxt->outcome == RobotsTxtFact::Outcome::unreachable)
        return "Not checked (the crawl stopped at robots.txt)";
    // Both halves are needed: once a page was analyzed, a missing sitemap list is no longer put
    // down to the stop and falls through to "turned off".
    if (crawlStopped(scan) && !anyPageCrawled(scan))
        return std::string(stoppedFirst);
    return "Not checked (turned off)";
}

// The condition on pages is the reverse of the one for sitemaps: here a stop explains the gap when
// the crawl had got as far as a page, because the probes come after it. A scan without a summary
// counts as crawled and so takes this branch too.
std::string missingPagesSummary(const ScanRecord& scan, const CrawlFacts& facts) {
    // The probes run after the crawl, which a stop ends first.
    if (!facts.missingPageProbes && crawlStopped(scan) && anyPageCrawled(scan))
        return std::string(stoppedFirst);
    // The page count is handed over when a summary holds one; without a summary the call leaves it
    // out instead of passing a zero that would claim no page was analyzed.
    return scan.summary
               ? MissingPageProbe::summary(facts.missingPageProbes, scan.summary->pagesAnalyzed)
               : MissingPageProbe::summary(facts.missingPageProbes);
}

// Finds the start address among the scan's pages. Null when the address does not parse or has no
// page, which callers must check. The result points into `pages`, so it must not outlive that
// vector or a change to it.
const PageSnapshot* startPage(const ScanRecord& scan, const std::vector<PageSnapshot>& pages) {
    const auto startURL = URL::parse(scan.startURL);
    if (!startURL)
        return nullptr;
    // Page URLs are compared with the normalized address; comparing them with the address as
    // stored would miss the page whenever the two spellings differ.
    const auto key = SiteURL::normalizedString(*startURL);
    const auto start = std::find_if(pages.begin(), pages.end(),
                                    [&](const PageSnapshot& page) { return page.url == key; });
    return start == pages.end() ? nullptr : &*start;
}

// The start address, and where its redirects sent the request when they
// ended elsewhere: "https://a/, was sent on to https://b/,".
std::string askedFor(const ScanRecord& scan, const PageSnapshot& start) {
    std::string asked = scan.startURL;
    if (!start.redirects.empty() && start.finalURL != start.url)
        asked += ", was sent on to " + start.finalURL + ",";
    return asked;
}

// Where the request for a start page that led nowhere went, in one
// sentence, and what to do about it.
struct RequestOutcome {
    std::string opening;
    // A view is enough because the advice texts are literals. They begin with a space, since the
    // caller appends them directly after a full stop.
    std::string_view advice;
};

// Precondition: the start page was judged to have led nowhere. That is what lets a successful
// answer be read as a page outside the scope. After that, a recorded redirect stop explains more
// than the bare status, so the status sentence comes last.
RequestOutcome whereTheRequestWent(const ScanRecord& scan, const PageSnapshot& start) {
    const std::string asked = "Vantorel asked for " + scan.startURL;
    constexpr std::string_view checkRedirects =
        " Check the redirects the server gives for the start address, then scan again.";
    // Shared by two cases that mean the same to the user: a page that was fetched but lies outside
    // the scope, and a redirect that was not followed because it left the origin.
    const auto outOfScope = [&] {
        return RequestOutcome{
            asked + " and was sent on to " + start.finalURL + ", outside the scan's scope.",
            " If the site has moved there, scan its new address. If it is a sign-in page, "
            "Vantorel can't read what lies behind it: it doesn't sign in."};
    };
    // A page, so one that lies outside the scope.
    if (start.isSuccess())
        return outOfScope();
    // The cases all return, so the code after the switch is for a page without a redirect stop. A
    // new reason needs its own case here, or it is reported by its status alone.
    if (const auto& stop = start.redirectStop) {
        switch (stop->reason) {
        case RedirectStop::Reason::loop:
            return {asked + " and was sent into a redirect loop, back to " + start.finalURL + ".",
                    checkRedirects};
        case RedirectStop::Reason::hopLimit:
            // The number is that of the redirects recorded for this page, not a configured limit.
            return {asked + " and was still being redirected after " +
                        Text::countedText(static_cast<std::int64_t>(start.redirects.size()),
                                          "redirect", "redirects") +
                        ", at " + start.finalURL + ".",
                    checkRedirects};
        case RedirectStop::Reason::privateNetwork:
            return {asked + " and was sent on to " + start.finalURL +
                        ", on a private network, which a scan doesn't follow.",
                    checkRedirects};
        case RedirectStop::Reason::offOrigin:
            return outOfScope();
        case RedirectStop::Reason::missingLocation:
        case RedirectStop::Reason::invalidLocation:
            // Uses `askedFor` and not `asked`: the answer without a Location may have come from a
            // later address in the chain, and the sentence has to name that one.
            return {"Vantorel asked for " + askedFor(scan, start) + " and got " +
                        httpStatusText(start.statusCode) + " without a usable Location.",
                    checkRedirects};
        }
    }
    return {"Vantorel asked for " + askedFor(scan, start) + " and got " +
                httpStatusText(start.statusCode) + ".",
            " Check the start address for a typo, or scan the site from a page it serves."};
}

constexpr std::string_view startPageLedNowhereNotRendered =
    "Not checked (the start page led nowhere)";

// Rendering was asked for and the start page, the one page read, led
// nowhere without a render being tried: a redirect or an error has nothing
// to render.
bool ledNowhereUnrendered(const ScanRecord& scan, const std::vector<PageSnapshot>& pages) {
    if (!scan.renderJavaScript || !OverviewViewModel::startPageLedNowhere(scan, pages))
        return false;
    // Not null here: `startPageLedNowhere` gives a lead only after the same lookup has found the
    // page.
    const PageSnapshot* start = startPage(scan, pages);
    // A render error means that a render was tried, so such a page is left to the ordinary
    // rendering texts, which can report the failure.
    return !start->wasRendered() && !start->renderError;
}

// Callers set the filter or the scope first, so the section is entered with it already in place.
// When the issues are shown already, the section is not set again.
void selectIssues(AppModel& model) {
    if (model.section() != AppModel::Section::issues)
        model.setSection(AppModel::Section::issues);
}

} // namespace

// A missing summary outranks loaded content: there are no results to wait for, so the loading
// state would be wrong.
OverviewViewModel::Body OverviewViewModel::body(const ScanRecord& scan, bool contentLoaded) {
    if (!scan.summary)
        return Body::emptyState;
    return contentLoaded ? Body::results : Body::loading;
}

OverviewViewModel::HeaderLink OverviewViewModel::headerLink(const Project& project) {
    const auto parsed = URL::parse(project.startURL);
    // The text stays as stored even when it is no valid address; in that case the link goes to
    // `makersSite` instead of to something that cannot be opened.
    return HeaderLink{.text = project.startURL,
                      .destination = parsed ? project.startURL : std::string(makersSite)};
}

std::string OverviewViewModel::statusLine(const ScanRecord& scan, const LocaleServices& locale) {
    return statusText(scan) + " · " + locale.dateTime(scan.startedAt);
}

std::optional<std::string_view>
OverviewViewModel::renderingNote(const ScanRecord& scan, const std::vector<PageSnapshot>& pages) {
    // The three cases in which no page was rendered and none failed to render have to leave here.
    // Otherwise they would reach the last line, which claims rendering for whatever did not fail
    // on every page, a scan with some failed renders included.
    if (!scan.renderJavaScript || nothingToRender(scan) || ledNowhereUnrendered(scan, pages))
        return std::nullopt;
    return renderingFailedOnEveryPage(scan) ? javaScriptRenderingFailedNote
                                            : javaScriptRenderedNote;
}

std::string OverviewViewModel::sincePreviousScanText(const ScanComparison& comparison) {
    return "Since the previous scan: " +
           Text::integerText(static_cast<std::int64_t>(comparison.resolved.size())) +
           " resolved, " +
           Text::integerText(static_cast<std::int64_t>(comparison.introduced.size())) + " new";
}

OverviewViewModel::EmptyStateContent OverviewViewModel::emptyState(const ScanRecord& scan,
                                                                   bool scanRunning) {
    const auto* error = errorText(scan);
    // Title and message are chosen separately: a scan that did not fail but carries an error text
    // shows "No results" with that error. The button is disabled while a scan is running.
    return EmptyStateContent{
        .title = scan.status == ScanStatus::failed ? "The scan failed" : "No results",
        .symbol = "exclamationmark.triangle",
        .message = error ? *error : "This scan ended before any page was analyzed.",
        .actionTitle = "Scan Again",
        .isActionEnabled = !scanRunning,
    };
}

std::vector<OverviewViewModel::StatTileContent>
OverviewViewModel::statTiles(const ScanSummary& summary) {
    // A page that withheld itself was analysed for its answer alone, and
    // counting it would say the site was read.
    const bool readNone = summary.pagesAnalyzed > 0 && summary.readNoPage();
    // Title and number change together. With one page analyzed that withheld itself, the tile says
    // `pagesReadTitle` and 0; with no page analyzed it keeps `pagesAnalyzedTitle` and also shows
    // 0. The first tile has no severity because it counts pages, not findings.
    return {
        {std::string(readNone ? pagesReadTitle : pagesAnalyzedTitle),
         readNone ? 0 : summary.pagesAnalyzed, "doc.text.magnifyingglass", std::nullopt},
        {"Critical", summary.critical, "xmark.octagon.fill", Severity::critical},
        {"High", summary.high, "exclamationmark.circle.fill", Severity::high},
        {"Warnings", summary.warning, "exclamationmark.triangle.fill", Severity::warning},
        {"Info", summary.info, "info.circle.fill", Severity::info},
    };
}

std::optional<OverviewViewModel::StartHere>
OverviewViewModel::startHere(const std::vector<Finding>& findings) {
    auto finding = Finding::startHere(findings);
    if (!finding)
        return std::nullopt;
    // Counted before the return statement, which moves the finding away and with it the code that
    // is counted by.
    const auto count = StartHereCardViewModel::sameIssueCount(findings, finding->code);
    return StartHere{.finding = std::move(*finding), .sameIssueCount = count};
}

// The first lead that applies wins, from the least contact with the site to the most: no HTTP
// response, an answer that withheld the page, then a start page that led nowhere. Empty when the
// scan is to be shown as one that read the site.
std::optional<OverviewViewModel::Lead>
OverviewViewModel::unreadSite(const ScanRecord& scan, const CrawlFacts& facts,
                              const std::vector<PageSnapshot>& pages) {
    if (auto lead = noAnswer(scan, facts, pages))
        return lead;
    if (auto lead = withheldStartPage(scan, pages))
        return lead;
    return startPageLedNowhere(scan, pages);
}

std::optional<OverviewViewModel::Lead>
OverviewViewModel::noAnswer(const ScanRecord& scan, const CrawlFacts& facts,
                            const std::vector<PageSnapshot>& pages) {
    if (!scan.reachedNoPage())
        return std::nullopt;
    // The transport's words for the start address's robots.txt, else for
    // the page itself; a status or a redirect is an answer.
    std::optional<std::string> words;
    // robots.txt comes first in a crawl, so its transport error is the earliest sign of an
    // unreachable server and is preferred to that of the page.
    if (const auto& robots = facts.robotsTxt;
        robots && robots->statusCode == 0 &&
        robots->outcome == RobotsTxtFact::Outcome::unreachable && !robots->redirects)
        words = pageStatusSummary(0, robots->fetchError, robots->transportFailure);
    // `!words` keeps the words found for robots.txt. The page's own error is used, for example,
    // when robots.txt was not requested.
    if (const PageSnapshot* start = startPage(scan, pages);
        !words && start && start->statusCode == 0 && start->redirects.empty())
        words = pageStatusSummary(0, start->fetchError, start->effectiveTransportFailure());
    // No transport error for either address means there is nothing to quote, and the next lead
    // gets its turn.
    if (!words)
        return std::nullopt;
    // More sentences follow, so "Connection refused" gets its full stop, while words that already
    // end in one don't get a second.
    if (!words->ends_with('.'))
        *words += '.';
    return Lead{
        .title = std::string(noAnswerTitle),
        .message = "Vantorel got no HTTP response from " + scan.startURL + ". " + *words +
                   " Check that the server is running and that this computer can reach it: the "
                   "address and port, DNS, firewall rules and the TLS certificate. Then scan "
                   "again.",
    };
}

std::optional<OverviewViewModel::Lead>
OverviewViewModel::withheldStartPage(const ScanRecord& scan,
                                     const std::vector<PageSnapshot>& pages) {
    // Every page the scan read withheld itself or got no answer, so the
    // start page's status is one that withholds it.
    if (!scan.readNoPage())
        return std::nullopt;
    const PageSnapshot* start = startPage(scan, pages);
    // Status 0 stands for no HTTP answer, so there would be no status to quote in this lead.
    if (!start || start->statusCode == 0)
        return std::nullopt;
    // Built as sentences, each with its own full stop: the status, then the wait the server asked
    // for. Without a finish time the scan's start stands in as the moment from which that wait is
    // described.
    std::string answer = httpStatusText(start->statusCode) + ".";
    // Read at the time the answer came, as the finding's detail is.
    if (start->retryAfter)
        answer +=
            " " +
            RetryAfter::describe(*start->retryAfter, scan.finishedAt.value_or(scan.startedAt)) +
            ".";
    return Lead{
        .title = std::string(withheldTitle),
        .message = "Vantorel asked for " + askedFor(scan, *start) + " and got " + answer +
                   " Nothing of the site was read, so this scan says nothing about its pages. A "
                   "CDN, firewall or bot protection may be turning crawlers away: allow "
                   "Vantorel's user agent, or scan again later.",
    };
}

std::optional<OverviewViewModel::Lead>
OverviewViewModel::startPageLedNowhere(const ScanRecord& scan,
                                       const std::vector<PageSnapshot>& pages) {
    const auto startURL = URL::parse(scan.startURL);
    const PageSnapshot* start = startPage(scan, pages);
    // The scan's scope takes part in the judgement, so the same answer can count as led nowhere
    // under one scope and not under another.
    if (!startURL || !start ||
        startPageAnswer(*start, scan.scope, *startURL) != StartPageAnswer::ledNowhere)
        return std::nullopt;
    // Another page the scan read (one a sitemap listed, say) makes it a scan
    // of the site, whose start page is one finding among others.
    if (std::any_of(pages.begin(), pages.end(), [&](const PageSnapshot& page) {
            // Compares addresses, not contents, which works because `start` points into this same
            // vector; a copy of the start page would pass for another page. Pages whose status
            // withholds their content don't count as read.
            return &page != start && !withholdsContent(page.statusCode);
        }))
        return std::nullopt;
    const auto [opening, advice] = whereTheRequestWent(scan, *start);
    return Lead{
        .title = std::string(ledNowhereTitle),
        .message = opening +
                   " Only the start page was read, so this scan says nothing about the rest of "
                   "the site." +
                   std::string(advice),
    };
}

std::optional<OverviewViewModel::Lead> OverviewViewModel::noPageAnalyzed(const ScanRecord& scan) {
    // Needs a summary that counts zero pages. A scan without a summary is left to the empty state.
    if (!scan.summary || scan.summary->pagesAnalyzed > 0)
        return std::nullopt;
    // The texts have no full stop because the return below continues the sentence with ", so it
    // says nothing about the site's issues."
    std::string message;
    switch (scan.status) {
    case ScanStatus::cancelled:
        message = "The scan was stopped before any page was analyzed";
        break;
    case ScanStatus::interrupted:
        message = "The scan was interrupted before any page was analyzed: Vantorel quit while it "
                  "ran";
        break;
    default:
        message = "This scan ended before any page was analyzed";
        break;
    }
    return Lead{
        .title = std::string(noPageTitle),
        .message = message + ", so it says nothing about the site's issues. Scan again to audit "
                             "the site.",
    };
}

std::vector<OverviewViewModel::IssueCountRow>
OverviewViewModel::issueCountRows(const ScanSummary& summary) {
    std::vector<IssueCountRow> rows;
    for (const auto& [raw, count] : summary.seoCountsByCode()) {
        // A stored code that this build does not know has no descriptor to show or sort by, so its
        // row is left out.
        if (const auto code = issueCodeFromRawValue(raw))
            rows.push_back({*code, count});
    }
    // The map's keys are unique, so the raw value settles every tie.
    std::sort(rows.begin(), rows.end(), [](const IssueCountRow& a, const IssueCountRow& b) {
        // Severity comes first, in its own order. The count is negated to put larger ones first
        // under the ascending sort: of two codes of equal severity with 12 and 3 findings, -12
        // sorts before -3.
        return std::tuple(descriptor(a.code).severity, -a.count, rawValue(a.code)) <
               std::tuple(descriptor(b.code).severity, -b.count, rawValue(b.code));
    });
    return rows;
}

std::string_view OverviewViewModel::noIssueRowsText(const ScanSummary& summary) {
    // An empty list is good news only if a page was analyzed; otherwise it means that nothing was
    // looked at.
    return summary.pagesAnalyzed > 0 ? nothingToFix : nothingChecked;
}

std::vector<OverviewViewModel::CrawlRow>
OverviewViewModel::crawlRows(const ScanRecord& scan, const CrawlFacts& facts,
                             const std::vector<PageSnapshot>& pages, const LocaleServices& locale) {
    // The rows appear in the order they are added. Those for blocked URLs and for the error are
    // there only when they have something to report; the others stay and say why a thing was not
    // checked.
    std::vector<CrawlRow> rows;
    rows.push_back({"robots.txt", robotsTxtSummary(scan, facts)});
    rows.push_back({"Sitemaps", sitemapsSummary(scan, facts, locale)});
    if (!facts.blockedByRobots.empty())
        rows.push_back({"Blocked by robots.txt",
                        Text::countedText(static_cast<std::int64_t>(facts.blockedByRobots.size()),
                                          "URL", "URLs") +
                            " not fetched"});
    rows.push_back({"Missing pages", missingPagesSummary(scan, facts), /*multiline=*/true});
    // The pages are read for the renderer's reason only when no page could
    // be rendered; the reason makes the row a sentence or two.
    const bool unrendered = renderingFailedOnEveryPage(scan);
    // The start page that led nowhere is tested first because `renderingSummary` does not see the
    // pages and could not tell this case apart.
    rows.push_back(
        {"Rendering",
         ledNowhereUnrendered(scan, pages)
             ? std::string(startPageLedNowhereNotRendered)
             : renderingSummary(scan, unrendered ? sharedRenderError(pages) : std::nullopt, locale),
         /*multiline=*/unrendered});
    rows.push_back({"Scope", scopeSummary(scan, locale)});
    if (const auto* error = errorText(scan))
        rows.push_back({"Error", *error});
    return rows;
}

std::string OverviewViewModel::robotsTxtSummary(const ScanRecord& scan, const CrawlFacts& facts) {
    // A recorded robots.txt fact wins even in a stopped scan, since the file was dealt with before
    // the stop.
    if (facts.robotsTxt)
        return facts.robotsTxt->statusText();
    if (stoppedBeforeRobotsTxt(scan, facts))
        return std::string(stoppedFirst);
    return "Not checked (turned off)";
}

// Used by the robots.txt row and by the agent readiness section, so both give the same reason.
// Without a summary it is false, because such a scan counts as crawled.
bool OverviewViewModel::stoppedBeforeRobotsTxt(const ScanRecord& scan, const CrawlFacts& facts) {
    // robots.txt comes first: a scan stopped while it loaded has no page either.
    return !facts.robotsTxt && crawlStopped(scan) && !anyPageCrawled(scan);
}

std::string OverviewViewModel::sitemapsSummary(const ScanRecord& scan, const CrawlFacts& facts,
                                               const LocaleServices& locale) {
    if (facts.sitemaps.empty())
        return sitemapsNotChecked(scan, facts);
    std::int64_t read = 0;
    std::int64_t listed = 0;
    for (const auto& sitemap : facts.sitemaps) {
        // A sitemap that was fetched but has an error counts as unread, and its URLs are left out.
        // Of three sitemaps, two read with 700 and 534 URLs and one failed, the row says 2 of 3
        // read and 1234 URLs listed, grouped as the locale does. A URL in two sitemaps counts
        // twice.
        if (!sitemap.isSuccess() || sitemap.error)
            continue;
        ++read;
        listed += static_cast<std::int64_t>(sitemap.urls.size());
    }
    return Text::integerText(read) + " of " +
           Text::integerText(static_cast<std::int64_t>(facts.sitemaps.size())) + " read, " +
           locale.groupedCount(listed, "URL", "URLs") + " listed";
}

std::string OverviewViewModel::renderingSummary(const ScanRecord& scan,
                                                const std::optional<std::string>& renderError,
                                                const LocaleServices& locale) {
    // The order matters: each test rules out a case that a later text would describe wrongly. A
    // scan with rendering on but no page crawled would otherwise end up as "JavaScript rendered
    // with Chromium".
    if (!scan.renderJavaScript)
        return "Served HTML only (JavaScript rendering was off)";
    if (!anyPageCrawled(scan))
        return "Not checked (no page was crawled)";
    if (nothingToRender(scan))
        return "Not checked (no page was read)";
    if (renderingFailedOnEveryPage(scan)) {
        std::string text = "JavaScript rendering was on, but no page could be rendered; pages "
                           "were judged on their served HTML.";
        if (renderError)
            text += " " + *renderError;
        return text;
    }
    // Without a dependency summary there is no number of compared pages to give, so the text
    // claims the rendering but no comparison.
    if (!scan.javaScriptDependency)
        return "JavaScript rendered with Chromium";
    return "JavaScript rendered with Chromium and compared with the served HTML on " +
           locale.groupedCount(scan.javaScriptDependency->comparedPages, "page", "pages");
}

// Gives the render error if the pages that have one agree on it. Pages without one are skipped: A,
// none, A gives A, while A, B gives nothing, because quoting one of them would pass it off as the
// reason for both.
std::optional<std::string>
OverviewViewModel::sharedRenderError(const std::vector<PageSnapshot>& pages) {
    const std::string* shared = nullptr;
    for (const auto& page : pages) {
        if (!page.renderError)
            continue;
        if (shared && *shared != *page.renderError)
            return std::nullopt;
        shared = &*page.renderError;
    }
    if (!shared)
        return std::nullopt;
    return *shared;
}

std::string OverviewViewModel::scopeSummary(const ScanRecord& scan, const LocaleServices& locale) {
    // This is the page limit the scan was given, not the number of pages it reached.
    return std::string(scopeName(scan.scope)) + ", up to " +
           locale.groupedCount(scan.maxPages, "page", "pages");
}

std::optional<AgentReadinessReport>
OverviewViewModel::agentReadinessReport(const ScanRecord& scan, const CrawlFacts& facts) {
    const auto startURL = URL::parse(scan.startURL);
    if (!startURL)
        return std::nullopt;
    // The robots.txt fact may be absent and is passed on as it is; only a start address that does
    // not parse leaves the scan without a report.
    return AgentReadinessReport::make(facts.robotsTxt, *startURL);
}

AgentReadinessSectionViewModel::Reach
OverviewViewModel::agentReadinessReach(const ScanRecord& scan, const CrawlFacts& facts) {
    // Without a summary both `noPageCrawled` and `noPageAnswered` are false, so the section does
    // not claim a failure that the record does not show.
    return AgentReadinessSectionViewModel::Reach{
        .noPageCrawled = !anyPageCrawled(scan),
        .noPageAnswered = scan.summary && scan.reachedNoPage(),
        .stopped = crawlStopped(scan),
        .stoppedBeforeRobotsTxt = stoppedBeforeRobotsTxt(scan, facts),
    };
}

void OverviewViewModel::showIssues(AppModel& model, IssueCode code) {
    model.setIssueCodeFilter(code);
    selectIssues(model);
}

void OverviewViewModel::showJavaScriptIssues(AppModel& model, const ScanSummary& summary) {
    // The filter takes a single code, so the counts decide which of the JavaScript issues the list
    // opens with.
    showIssues(model, leadingJavaScriptIssueCode(summary.countsByCode));
}

void OverviewViewModel::showAgentReadinessIssues(AppModel& model) {
    // Narrows the list by category and not by one code, as findings with different codes can
    // belong to agent readiness.
    model.setIssueScope(IssueScope::category(IssueCategory::agentReadiness));
    selectIssues(model);
}

} // namespace vantorel
