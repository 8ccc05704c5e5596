/*
 * Turns the crawl's checks of images, scripts and other page resources into findings at two
 * levels: one set per resource URL and one per page. checkSubresources drives it: it picks the
 * eligible pages, indexes the checks by URL and sums up in a Usage which pages refer to each
 * resource. Resource findings then draw on a check and its Usage, page findings on a PageKind and
 * the checks of its URLs. The indexes hold views and pointers into the pages and the report, so
 * both must stay unchanged during the call.
 */
#include <VantorelAnalysis/Subresources/SubresourceChecks.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

using Kind = ResourceReference::Kind;

// Lists of pages and resources in evidence keep this many entries.
constexpr std::int64_t evidenceListLimit = 50;

// Built once on first use and then shared by reference. The text decides nothing: isBroken picks
// the broken checks, so a change to that rule needs a matching change here.
const std::string& statusRule() {
    static const std::string rule =
        std::string(ResourceCheckReport::rulesIdentifier) +
        ": broken = 404, 410, other 4xx except 401, 403, 407, 408, 425, 429 and 451; and 5xx";
    return rule;
}

std::string count(std::size_t value) {
    return Text::integerText(std::int64_t(value));
}

// "1 image", "2 images"; the kind words and "redirect" and "hop" take an "s".
std::string counted(std::size_t value, std::string_view word) {
    return Text::countedText(std::int64_t(value), word, std::string(word) + "s");
}

// What the references to one resource URL across the eligible pages tell.
struct Usage {
    // The first entry is the example page a detail text names, so the order of the eligible pages
    // decides which one is shown.
    std::vector<std::string> pages; // each page's url once, in eligible-page order
    bool rawSeen = false;
    bool renderedSeen = false;
    bool bothSeen = false;

    // Sums the flags up over all pages. A resource seen raw on one page and rendered on another
    // gives rawVsRendered, just like one seen in both forms on a single page.
    EvidenceOrigin origin() const {
        if (bothSeen || (rawSeen && renderedSeen))
            return EvidenceOrigin::rawVsRendered;
        // With no flag set the answer is rawHTML.
        return renderedSeen ? EvidenceOrigin::renderedHTML : EvidenceOrigin::rawHTML;
    }
};

// Asks the coverage rule about one page at a time, with a light copy that leaves out the
// references, and returns pointers into the given vector. The loops of checkSubresources read
// resourceReferences without testing it, so they depend on this rule to turn away pages that have
// none.
std::vector<const PageSnapshot*> eligiblePages(const std::vector<PageSnapshot>& pages,
                                               const URL& startURL, CrawlScope scope) {
    std::vector<const PageSnapshot*> eligible;
    for (const auto& page : pages) {
        // The coverage rule judges a page without its references, which it
        // only needs to be present.
        const ResourceCheckCoverage::Page probe{
            .url = page.url,
            .finalURL = page.finalURL,
            .statusCode = page.statusCode,
            .contentType = page.contentType,
            .resourceReferences = page.resourceReferences
                                      ? std::optional(std::vector<ResourceReference>{})
                                      : std::nullopt,
        };
        if (!ResourceCheckCoverage::eligiblePages({probe}, startURL, scope).empty())
            eligible.push_back(&page);
    }
    // Sorting by url makes the findings independent of the crawl order. It also puts snapshots
    // with equal urls next to each other, which checkSubresources needs to list a page once by
    // comparing with the last entry alone; being stable, the sort keeps those in their given
    // order.
    std::ranges::stable_sort(
        eligible, {}, [](const PageSnapshot* page) -> const std::string& { return page->url; });
    return eligible;
}

// Accepts null for a resource that no eligible page refers to. One page gives "used by" and its
// url; three give "used by 3 pages, such as" and the first url, cut to 200 characters.
std::string pagesPhrase(const Usage* usage) {
    if (!usage || usage->pages.empty())
        return "no page of this analysis refers to it";
    const std::string first = Text::cutWithinLimit(usage->pages.front(), 200);
    if (usage->pages.size() == 1)
        return "used by " + first;
    return "used by " + count(usage->pages.size()) + " pages, such as " + first;
}

// Adds both items even without usage, as an empty list and a count of 0, so findings about a
// resource have the same shape either way.
void appendPagesItems(std::vector<EvidenceItem>& items, const Usage* usage) {
    const EvidenceOrigin origin = usage ? usage->origin() : EvidenceOrigin::rawHTML;
    const std::size_t total = usage ? usage->pages.size() : 0;
    std::vector<std::string> listed;
    if (usage) {
        // The smaller of the two numbers keeps the end iterator inside the vector when there are
        // fewer than 50 pages.
        listed.assign(usage->pages.begin(),
                      usage->pages.begin() +
                          std::min<std::size_t>(total, std::size_t(evidenceListLimit)));
    }
    // The length tells how many there are beyond the listed ones: for 120 pages, 50 urls are
    // listed and both the length and page_count say 120.
    items.push_back(
        EvidenceItem::make("referencing_pages", "Pages that refer to it", EvidenceRole::observed,
                           origin, EvidenceValue::urlList(std::move(listed)), std::nullopt,
                           {.maxItems = evidenceListLimit, .length = std::int64_t(total)}));
    items.push_back(
        EvidenceItem::make("page_count", "Pages that refer to it", EvidenceRole::measured, origin,
                           EvidenceValue::integer(std::int64_t(total)), EvidenceUnit::items));
}

// Keeps the hops in chain order. A hop without a target gets a null cell, so the rows all have the
// same three columns.
std::vector<EvidenceRecord> hopRecords(const std::vector<RedirectHop>& hops) {
    std::vector<EvidenceRecord> records;
    records.reserve(hops.size());
    for (const auto& hop : hops) {
        records.push_back({
            {"url", EvidenceScalar::text(hop.url)},
            {"status_code", EvidenceScalar::integer(hop.statusCode)},
            {"target", hop.target ? EvidenceScalar::text(*hop.target) : EvidenceScalar::null()},
        });
    }
    return records;
}

// Lets callers treat a check without a redirect list like one with an empty list. The empty vector
// is static, so the returned reference stays valid.
const std::vector<RedirectHop>& hopsOf(const ResourceCheck& check) {
    static const std::vector<RedirectHop> none;
    return check.redirects ? *check.redirects : none;
}

EvidenceItem resourceURLItem(const ResourceCheck& check, std::string_view label) {
    return EvidenceItem::make("resource_url", std::string(label), EvidenceRole::observed,
                              EvidenceOrigin::url, EvidenceValue::url(check.url));
}

// Lists all kinds of the check, also in a finding made for just one of them.
EvidenceItem kindsItem(const ResourceCheck& check, const Usage* usage) {
    std::vector<std::string> words;
    for (const Kind kind : check.kinds)
        words.emplace_back(rawValue(kind));
    return EvidenceItem::make("resource_kinds", "Used as", EvidenceRole::observed,
                              usage ? usage->origin() : EvidenceOrigin::rawHTML,
                              EvidenceValue::textList(std::move(words)));
}

// Called once per kind of a broken check, so a URL used as two kinds gets two findings that differ
// in wording and issue code.
Finding brokenFinding(const ResourceCheck& check, Kind kind, const Usage* usage) {
    const std::int64_t status = check.statusCode.value_or(0);
    const auto& hops = hopsOf(check);
    std::string afterRedirects;
    // With two hops and a 404 the sentence begins "This image answered HTTP 404 after 2
    // redirects". Without hops both this part and the redirect_chain item are left out.
    if (!hops.empty())
        afterRedirects = " after " + counted(hops.size(), "redirect");
    const std::string detail = "This " + std::string(rawValue(kind)) + " answered HTTP " +
                               Text::integerText(status) + afterRedirects + "; " +
                               pagesPhrase(usage) + ".";

    std::vector<EvidenceItem> items{
        resourceURLItem(check, "Resource URL"),
        kindsItem(check, usage),
        EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse, EvidenceValue::integer(status)),
    };
    if (!hops.empty()) {
        items.push_back(EvidenceItem::make("redirect_chain", "Redirects before the error",
                                           EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                           EvidenceValue::records(hopRecords(hops))));
    }
    appendPagesItems(items, usage);
    items.push_back(EvidenceItem::make("status_rule", "What counts as broken (Vantorel)",
                                       EvidenceRole::reference, EvidenceOrigin::configuration,
                                       EvidenceValue::text(statusRule())));
    return Finding::make(issueCodes(kind).broken, check.url, "", detail, std::nullopt,
                         FindingEvidence{std::move(items)});
}

// How a redirected check ended, as the last part of its chain text.
std::string chainEnding(const ResourceCheck& check) {
    // An absent status becomes 0 here.
    const std::string status = Text::integerText(check.statusCode.value_or(0));
    // The first four outcomes end the text with the status, such as ", then 200" for a good answer
    // or ", then HTTP 404" for an error. The others name the outcome itself.
    switch (check.outcome) {
    case ResourceCheckOutcome::ok:
        return ", then " + status;
    case ResourceCheckOutcome::httpError:
    case ResourceCheckOutcome::accessLimited:
    case ResourceCheckOutcome::rateLimited:
        return ", then HTTP " + status;
    default:
        return "; check ended " + std::string(rawValue(check.outcome));
    }
}

// The caller must have tested isRedirected, because the first hop is read without a check for an
// empty chain.
Finding redirectsFinding(const ResourceCheck& check, Kind kind, const Usage* usage) {
    const auto& hops = hopsOf(check);
    // A chain without a final URL gives an empty text here, in the sentence as well as in the
    // final_url item.
    const std::string finalURL = check.finalURL.value_or("");
    // A chain of two hops that starts with a 301 and ends well reads "301 to", the final url, then
    // ", 2 hops, then 200".
    const std::string chain = Text::integerText(hops.front().statusCode) + " to " +
                              Text::cutWithinLimit(finalURL, 200) + ", " +
                              counted(hops.size(), "hop") + chainEnding(check);
    const std::string detail = "This " + std::string(rawValue(kind)) + " redirects (" + chain +
                               "); " + pagesPhrase(usage) + ".";

    std::vector<EvidenceItem> items{
        resourceURLItem(check, "Resource URL"),
        kindsItem(check, usage),
        EvidenceItem::make("redirect_chain", "Redirect chain", EvidenceRole::observed,
                           EvidenceOrigin::redirectChain, EvidenceValue::records(hopRecords(hops))),
        EvidenceItem::make("final_url", "Where the chain ended", EvidenceRole::observed,
                           EvidenceOrigin::redirectChain, EvidenceValue::url(finalURL)),
        EvidenceItem::make("status_code", "Last HTTP status", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(check.statusCode.value_or(0))),
        EvidenceItem::make("check_outcome", "How the check ended", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::text(std::string(rawValue(check.outcome)))),
    };
    // The reason is added only for chains whose check recorded a stop.
    if (check.redirectStop) {
        items.push_back(EvidenceItem::make(
            "redirect_stop", "Why the chain stopped", EvidenceRole::observed,
            EvidenceOrigin::redirectChain,
            EvidenceValue::text(std::string(rawValue(check.redirectStop->reason)))));
    }
    appendPagesItems(items, usage);
    return Finding::make(issueCodes(kind).redirected, check.url, "", detail, std::nullopt,
                         FindingEvidence{std::move(items)});
}

// The stylesheet kind may be one among several. Redirected and failed checks are left out, and a
// body of exactly the threshold isn't large yet. countedBytes is tested before it is read, so an
// unknown size gives false.
bool isLargeStylesheet(const ResourceCheck& check) {
    return std::ranges::find(check.kinds, Kind::stylesheet) != check.kinds.end() &&
           check.outcome == ResourceCheckOutcome::ok && !check.isRedirected() &&
           isMeasured(check.size) && check.countedBytes &&
           *check.countedBytes > ResourceCheckReport::stylesheetLargeThreshold;
}

// Reads countedBytes without a test, so it may only be called after isLargeStylesheet said yes.
Finding largeStylesheetFinding(const ResourceCheck& check, const Usage* usage) {
    // A lower bound comes from a body whose reading stopped at the limit. As that part alone
    // exceeds the threshold, the finding holds, but sentence and label must say "at least".
    const bool lowerBound = check.size == ResourceSize::lowerBound;
    const std::string detail = "This stylesheet's decoded body is " +
                               std::string(lowerBound ? "at least " : "") +
                               Text::integerText(*check.countedBytes) + " bytes, more than " +
                               Text::integerText(ResourceCheckReport::stylesheetLargeThreshold) +
                               "; " + pagesPhrase(usage) + ".";
    std::vector<EvidenceItem> items{
        resourceURLItem(check, "Stylesheet URL"),
        EvidenceItem::make("counted_bytes",
                           lowerBound ? "Decoded body, at least (read limit reached)"
                                      : "Decoded body",
                           EvidenceRole::measured, EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(*check.countedBytes), EvidenceUnit::bytes),
        EvidenceItem::make("size_measurement", "How the size is known", EvidenceRole::measured,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::text(std::string(rawValue(check.size)))),
    };
    // The declared length is shown beside the counted bytes when the server sent one; it takes no
    // part in the decision.
    if (check.contentLength) {
        items.push_back(EvidenceItem::make("content_length", "Content-Length (declared)",
                                           EvidenceRole::observed, EvidenceOrigin::httpHeader,
                                           EvidenceValue::integer(*check.contentLength),
                                           EvidenceUnit::bytes));
    }
    items.push_back(
        EvidenceItem::make("threshold_bytes", "Googlebot's per-file limit, read as",
                           EvidenceRole::threshold, EvidenceOrigin::configuration,
                           EvidenceValue::integer(ResourceCheckReport::stylesheetLargeThreshold),
                           EvidenceUnit::bytes));
    appendPagesItems(items, usage);
    return Finding::make(IssueCode::stylesheetLarge, check.url, "", detail, std::nullopt,
                         FindingEvidence{std::move(items)});
}

// One page's references of one kind, for the page-level findings.
struct PageKind {
    // A reference, so a PageKind must not outlive the page it was made for.
    const PageSnapshot& page;
    Kind kind;
    // The distinct URLs in first-reference order, with the first reference's source.
    std::vector<std::pair<std::string, std::optional<LinkSource>>> urls;
    bool anyNotRaw = false; // a reference seen after rendering, or of unknown source
    // Starts true and is cleared by the first reference that isn't purely rendered. It says
    // something only together with anyNotRaw, since without references it stays true.
    bool allRendered = true;

    // On a rendered page, references that are all raw give rawHTML, all rendered give
    // renderedHTML, and a mixture gives rawVsRendered.
    EvidenceOrigin origin() const {
        // An unrendered page is raw whatever the flags say: its references may lack a source, and
        // that sets anyNotRaw.
        if (!page.wasRendered() || !anyNotRaw)
            return EvidenceOrigin::rawHTML;
        return allRendered ? EvidenceOrigin::renderedHTML : EvidenceOrigin::rawVsRendered;
    }
    // Has just two answers where origin has three: a rendered page with one raw and one rendered
    // reference has the origin rawVsRendered but the source renderedHTML.
    EvidenceSource source() const {
        return page.wasRendered() && anyNotRaw ? EvidenceSource::renderedHTML
                                               : EvidenceSource::rawHTML;
    }
};

// An unknown source stays visible as null and isn't turned into raw.
EvidenceScalar sourceCell(const std::optional<LinkSource>& source) {
    return source ? EvidenceScalar::text(std::string(rawValue(*source))) : EvidenceScalar::null();
}

// Checks listed on a page, each with the source of the page's first reference to it.
using ListedChecks = std::vector<std::pair<const ResourceCheck*, std::optional<LinkSource>>>;

// Writes out the first three checks for a detail sentence, each with its status in parentheses, or
// with the outcome's name when no status came back.
std::string resourceList(const ListedChecks& checks) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < checks.size() && i < 3; ++i) {
        const ResourceCheck& check = *checks[i].first;
        entries.push_back(Text::cutWithinLimit(check.url, 120) + " (" +
                          (check.statusCode ? Text::integerText(*check.statusCode)
                                            : std::string(rawValue(check.outcome))) +
                          ")");
    }
    // Entries past the third are only counted, so only three are written out.
    entries.resize(checks.size());
    // The empty entries added above carry only the number: for 5 checks, three are written out and
    // two are left as the rest.
    return Text::joinedWithRest(entries, 3);
}

// Makes at most 50 rows. The record function supplies the columns that differ between broken and
// redirected lists, and the source column is added here for both. Callers pass the full number
// separately as the list's length.
std::vector<EvidenceRecord> firstRecords(const ListedChecks& checks,
                                         EvidenceRecord (*record)(const ResourceCheck&)) {
    std::vector<EvidenceRecord> records;
    for (const auto& [check, source] : checks) {
        if (std::int64_t(records.size()) == evidenceListLimit)
            break;
        EvidenceRecord row = record(*check);
        row.emplace("reference_source", sourceCell(source));
        records.push_back(std::move(row));
    }
    return records;
}

// Works for checks without redirects too, where redirect_count is 0.
EvidenceRecord brokenRecord(const ResourceCheck& check) {
    return {
        {"url", EvidenceScalar::text(check.url)},
        {"status_code", EvidenceScalar::integer(check.statusCode.value_or(0))},
        {"redirect_count", EvidenceScalar::integer(std::int64_t(hopsOf(check).size()))},
    };
}

// Reads the first hop without a test, so it may be used only on redirected checks.
EvidenceRecord redirectedRecord(const ResourceCheck& check) {
    return {
        {"url", EvidenceScalar::text(check.url)},
        {"first_status", EvidenceScalar::integer(hopsOf(check).front().statusCode)},
        {"final_url", EvidenceScalar::text(check.finalURL.value_or(""))},
        {"redirect_count", EvidenceScalar::integer(std::int64_t(hopsOf(check).size()))},
        {"check_outcome", EvidenceScalar::text(std::string(rawValue(check.outcome)))},
    };
}

// Expects a list with at least one check. The sentence and broken_count give the full number,
// while the sentence names three resources and the records stop at 50.
Finding pageBrokenFinding(const PageKind& pageKind, const ListedChecks& broken) {
    const std::string kindWord(rawValue(pageKind.kind));
    const std::string detail =
        counted(broken.size(), kindWord) +
        " on this page answered with an HTTP error: " + resourceList(broken) + ".";
    std::vector<EvidenceItem> items{
        EvidenceItem::make("page_url", "Page", EvidenceRole::observed, EvidenceOrigin::url,
                           EvidenceValue::url(pageKind.page.url)),
        EvidenceItem::make("broken_resources", "Broken resources", EvidenceRole::observed,
                           pageKind.origin(),
                           EvidenceValue::records(firstRecords(broken, brokenRecord)), std::nullopt,
                           {.maxItems = evidenceListLimit, .length = std::int64_t(broken.size())}),
        EvidenceItem::make("broken_count", "Broken resources", EvidenceRole::measured,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(std::int64_t(broken.size())),
                           EvidenceUnit::items),
        EvidenceItem::make("status_rule", "What counts as broken (Vantorel)",
                           EvidenceRole::reference, EvidenceOrigin::configuration,
                           EvidenceValue::text(statusRule())),
    };
    // Filed under the page's url, where the resource findings are filed under the resource's own.
    return Finding::make(issueCodes(pageKind.kind).pageBroken, pageKind.page.url, "", detail,
                         pageKind.source(), FindingEvidence{std::move(items)});
}

// The counterpart of pageBrokenFinding for redirects, without a status rule because no status
// range decides here. A resource that redirects to an error appears in both findings of the page.
Finding pageRedirectedFinding(const PageKind& pageKind, const ListedChecks& redirected) {
    const std::string kindWord(rawValue(pageKind.kind));
    const std::string detail = counted(redirected.size(), kindWord) +
                               " on this page redirect: " + resourceList(redirected) + ".";
    std::vector<EvidenceItem> items{
        EvidenceItem::make("page_url", "Page", EvidenceRole::observed, EvidenceOrigin::url,
                           EvidenceValue::url(pageKind.page.url)),
        EvidenceItem::make(
            "redirected_resources", "Redirected resources", EvidenceRole::observed,
            pageKind.origin(), EvidenceValue::records(firstRecords(redirected, redirectedRecord)),
            std::nullopt,
            {.maxItems = evidenceListLimit, .length = std::int64_t(redirected.size())}),
        EvidenceItem::make("redirected_count", "Redirected resources", EvidenceRole::measured,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(std::int64_t(redirected.size())),
                           EvidenceUnit::items),
    };
    return Finding::make(issueCodes(pageKind.kind).pageRedirected, pageKind.page.url, "", detail,
                         pageKind.source(), FindingEvidence{std::move(items)});
}

} // namespace

// Returns the findings per resource first, in the order of the report, then those per page, by
// page url and within a page by kind. The configuration is accepted but not consulted.
std::vector<Finding> checkSubresources(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                       CrawlScope scope, const CrawlFacts& facts,
                                       const AnalyzerConfiguration&) {
    std::vector<Finding> findings;
    // Without a report no resource was checked, so there is nothing to judge.
    if (!facts.resourceChecks)
        return findings;
    const ResourceCheckReport& report = *facts.resourceChecks;
    const auto eligible = eligiblePages(pages, startURL, scope);

    // A report that holds a URL twice is judged on its first record only,
    // so one resource never doubles its findings.
    std::unordered_map<std::string_view, const ResourceCheck*> checksByURL;
    // Keeps the order of the report for the findings, which the unordered map can't give.
    std::vector<const ResourceCheck*> distinctChecks;
    for (const auto& check : report.results) {
        // try_emplace leaves an existing entry alone and reports false, so a second record of a
        // URL is dropped from both collections.
        if (checksByURL.try_emplace(check.url, &check).second)
            distinctChecks.push_back(&check);
    }

    // The keys are views into the references of the pages, which outlive this map.
    std::unordered_map<std::string_view, Usage> usages;
    for (const PageSnapshot* page : eligible) {
        const bool rendered = page->wasRendered();
        for (const auto& reference : *page->resourceReferences) {
            Usage& usage = usages[reference.url];
            // On an unrendered page, and for a reference without a source, the reference counts as
            // raw.
            const LinkSource source =
                rendered && reference.source ? *reference.source : LinkSource::raw;
            usage.rawSeen = usage.rawSeen || source == LinkSource::raw;
            usage.renderedSeen = usage.renderedSeen || source == LinkSource::rendered;
            // The three flags only ever turn on, so the order in which pages are met doesn't
            // change the origin.
            usage.bothSeen = usage.bothSeen || source == LinkSource::both;
            // Pages come one at a time, so a repeat can only be the last one.
            if (usage.pages.empty() || usage.pages.back() != page->url)
                usage.pages.push_back(page->url);
        }
    }

    for (const ResourceCheck* check : distinctChecks) {
        const auto found = usages.find(check->url);
        // Null when the report holds a URL that no eligible page refers to; the finding is still
        // made and says so.
        const Usage* usage = found == usages.end() ? nullptr : &found->second;
        // A broken image that is also used as another kind gives a finding for each of the two. A
        // check without kinds gives none from this loop.
        for (const Kind kind : check->kinds) {
            if (check->isBroken())
                findings.push_back(brokenFinding(*check, kind, usage));
            // Not an alternative to the test above: a chain that ends in a 404 can give a broken
            // and a redirect finding.
            if (check->isRedirected())
                findings.push_back(redirectsFinding(*check, kind, usage));
        }
        // Stands outside the loop over the kinds, so a stylesheet URL gets at most one such
        // finding.
        if (isLargeStylesheet(*check))
            findings.push_back(largeStylesheetFinding(*check, usage));
    }

    for (const PageSnapshot* page : eligible) {
        // Each kind gets its own pass over the references, because page findings carry an issue
        // code per kind.
        for (const Kind kind : allCases<Kind>()) {
            PageKind pageKind{.page = *page, .kind = kind};
            // The views point into the page's references, not into pageKind.urls, whose strings
            // can move as that vector grows.
            std::unordered_set<std::string_view> seen;
            for (const auto& reference : *page->resourceReferences) {
                if (reference.kind != kind)
                    continue;
                // A missing source equals neither raw nor rendered. It therefore sets anyNotRaw
                // and clears allRendered, which on a rendered page gives the origin rawVsRendered.
                const bool raw = reference.source == LinkSource::raw;
                pageKind.anyNotRaw = pageKind.anyNotRaw || !raw;
                pageKind.allRendered =
                    pageKind.allRendered && reference.source == LinkSource::rendered;
                // Only the first reference to a URL is listed and lends its source, while the
                // flags above have already taken in the repeats. An image used five times on a
                // page counts once.
                if (seen.insert(reference.url).second)
                    pageKind.urls.emplace_back(reference.url, reference.source);
            }
            ListedChecks broken;
            ListedChecks redirected;
            for (const auto& [url, source] : pageKind.urls) {
                // A URL without a check in the report is passed over, so the counts cover checked
                // resources only.
                const auto found = checksByURL.find(url);
                if (found == checksByURL.end())
                    continue;
                if (found->second->isBroken())
                    broken.emplace_back(found->second, source);
                // Tested independently of the broken case, so one check can go into both lists.
                if (found->second->isRedirected())
                    redirected.emplace_back(found->second, source);
            }
            // The finding functions are called only for lists with entries, so a page without
            // trouble adds nothing.
            if (!broken.empty())
                findings.push_back(pageBrokenFinding(pageKind, broken));
            if (!redirected.empty())
                findings.push_back(pageRedirectedFinding(pageKind, redirected));
        }
    }
    return findings;
}

} // namespace vantorel
