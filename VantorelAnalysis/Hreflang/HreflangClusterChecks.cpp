/*
 * Checks the hreflang alternates of a scan's pages against the pages they name, and builds the
 * evidence items for the resulting findings. A working object first indexes the pages by requested
 * URL and by the URL where they ended, then walks them in a fixed order. Each judged page has its
 * alternates grouped by target, and each target goes through up to two stages: its own response,
 * then its canonical and its links back. Targets that match no page are gathered into a single
 * finding per source page. The evidence builders outside the class take plain arguments, so they
 * also work without that object.
 */
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/Hreflang/HreflangClusterChecks.h>
#include <VantorelAnalysis/Hreflang/HreflangValueChecks.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Page/HreflangTargets.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vantorel {

namespace {

// A page without a truncation list counts as not truncated.
bool hasTruncation(const PageSnapshot& page, Truncation kind) {
    return page.truncated && std::ranges::find(*page.truncated, kind) != page.truncated->end();
}

// What each of a page's alternates resolves to against that page, in order.
std::vector<std::optional<std::string>> resolvedAlternates(const PageSnapshot& page) {
    // An alternate that resolves to nothing keeps an empty slot, so index i here is still
    // alternate i of the page. returnLinkEvidence relies on that pairing.
    std::vector<std::optional<std::string>> targets;
    targets.reserve(page.hreflang.size());
    for (const auto& alternate : page.hreflang)
        targets.push_back(HreflangValue::resolvedTarget(alternate, page));
    return targets;
}

// The two items that start the evidence on a single alternate. Both carry the origin of the page
// that declares the alternate, not of the target, so `page` must be the source page.
std::vector<EvidenceItem> openingItems(const std::string& target,
                                       const std::vector<std::string>& values,
                                       const PageSnapshot& page) {
    return {
        EvidenceItem::make("hreflang_values", "hreflang values naming the alternate",
                           EvidenceRole::observed, htmlOrigin(page),
                           EvidenceValue::textList(values)),
        EvidenceItem::make("alternate_url", "Alternate URL (resolved)", EvidenceRole::observed,
                           htmlOrigin(page), EvidenceValue::url(target)),
    };
}

// `resolved` must come from resolvedAlternates for the same `targetPage`: it is read by index next
// to that page's hreflang list, and a shorter list would be read past its end.
std::vector<EvidenceItem>
returnLinkEvidence(const std::string& target, const std::vector<std::string>& values,
                   const PageSnapshot& targetPage,
                   const std::vector<std::optional<std::string>>& resolved,
                   const PageSnapshot& page) {
    std::vector<EvidenceRecord> records;
    records.reserve(targetPage.hreflang.size());
    for (std::size_t i = 0; i < targetPage.hreflang.size(); ++i) {
        const auto& alternate = targetPage.hreflang[i];
        // An alternate that didn't resolve is shown with its href as written, so the record list
        // stays as long as the count given below.
        records.push_back({
            {"hreflang", EvidenceScalar::text(alternate.lang)},
            {"href", EvidenceScalar::text(resolved[i] ? *resolved[i] : alternate.href)},
        });
    }
    auto items = openingItems(target, values, page);
    items.push_back(EvidenceItem::make("target_hreflang_alternates",
                                       "The alternate's own hreflang alternates (resolved)",
                                       EvidenceRole::observed, htmlOrigin(targetPage),
                                       EvidenceValue::records(std::move(records))));
    items.push_back(EvidenceItem::make(
        "target_hreflang_count", "The alternate's hreflang alternates", EvidenceRole::measured,
        htmlOrigin(targetPage), EvidenceValue::integer(std::int64_t(targetPage.hreflang.size())),
        EvidenceUnit::items));
    // Either URL satisfies the return link test, so both are listed; a page that didn't redirect
    // has the same value twice and shows it once.
    items.push_back(EvidenceItem::make(
        "page_urls", "This page's URLs a return link may name", EvidenceRole::reference,
        EvidenceOrigin::url, EvidenceValue::urlList(orderedUnique({page.url, page.finalURL}))));
    return items;
}

// A page expects its alternates to name it back unless it is noindex or
// names another URL as canonical: then it is no member of the cluster.
bool expectsReturnLinks(const PageSnapshot& page) {
    // One canonical naming another URL is enough to say no, even if a second one names the page
    // itself. A page with no canonical passes, because none_of is true for an empty list.
    if (page.isNoindexInAnyVersion())
        return false;
    return std::ranges::none_of(page.canonicalTargets(), [&](const std::string& canonical) {
        return canonical != page.url && canonical != page.finalURL;
    });
}

// The working state of one call: the indexes of the scan's pages and what
// the target pages' alternates resolve to, each worked out once.
class ClusterCheck {
public:
    // Keeps references to the arguments and string views into them, so the pages, the start URL
    // and the facts must outlive the object, and the page vector must not be changed meanwhile.
    ClusterCheck(const std::vector<PageSnapshot>& pages, const URL& startURL, CrawlScope scope,
                 const CrawlFacts& facts)
        : m_pages(pages)
        , m_startURL(startURL)
        , m_scope(scope)
        , m_facts(facts)
        , m_blocked(facts.blockedByRobots.begin(), facts.blockedByRobots.end()) {
        // A later page of the same url replaces an earlier one, so the last wins.
        for (const auto& page : pages)
            m_byURL[page.url] = &page;
        // Visiting pages by URL makes the choice independent of crawl order: try_emplace keeps the
        // first entry. If /a and /b both end at /c, a lookup of /c gives /a.
        for (const PageSnapshot* page :
             sortedBy([](const PageSnapshot&a, const PageSnapshot&b) { return a.url < b.url; })) {
            if (page->isSuccess())
                m_byFinalURL.try_emplace(page->finalURL, page);
        }
    }

    // Goes through the sources with the fewest redirects first, then by URL. If /new loads
    // directly and /old redirects to it, /new is judged and /old is skipped as a second page with
    // the same final URL. The order of the findings follows this order too.
    std::vector<Finding> run() {
        std::vector<Finding> findings;
        std::unordered_set<std::string_view> usedFinalURLs;
        const auto sources = sortedBy([](const PageSnapshot& a, const PageSnapshot& b) {
            if (a.redirects.size() != b.redirects.size())
                return a.redirects.size() < b.redirects.size();
            return a.url < b.url;
        });
        for (const PageSnapshot* source : sources) {
            // This has to come before the final URL is marked as used; otherwise a failed or
            // non-HTML page could take the place of one that can be judged.
            if (!source->isSuccess() || !source->isHTML())
                continue;
            // The scope is tested on the URL where the page ended, so a page that starts in scope
            // and redirects out of it isn't judged as a source.
            const auto finalURL = URL::parse(source->finalURL);
            if (!finalURL || !contains(m_scope, *finalURL, m_startURL))
                continue;
            // Of several pages ending at one URL only the first is judged.
            if (!usedFinalURLs.insert(source->finalURL).second)
                continue;
            checkSource(*source, findings);
        }
        return findings;
    }

private:
    // The same alternates in two forms: `targets` runs parallel to the page's hreflang list and
    // feeds the evidence, while `distinct` leaves out the unresolved ones and answers whether a
    // URL is named.
    struct ResolvedPage {
        std::vector<std::optional<std::string>> targets;
        std::unordered_set<std::string> distinct;
    };

    // Sorts pointers, so the pages stay where they are and the maps that point to them stay valid.
    // The sort is stable: pages that compare equal keep their order in the vector.
    template <typename Less>
    std::vector<const PageSnapshot*> sortedBy(Less less) const {
        std::vector<const PageSnapshot*> sorted;
        sorted.reserve(m_pages.size());
        for (const auto& page : m_pages)
            sorted.push_back(&page);
        std::ranges::stable_sort(
            sorted, [&](const PageSnapshot* a, const PageSnapshot* b) { return less(*a, *b); });
        return sorted;
    }

    // Fills the entry on the first request for a page and reuses it afterwards, which helps when
    // many sources name the same target. The returned reference stays good while other pages are
    // added, since unordered_map doesn't move its elements on a rehash.
    const ResolvedPage& resolved(const PageSnapshot& page) {
        auto [entry, isNew] = m_resolved.try_emplace(&page);
        if (isNew) {
            entry->second.targets = resolvedAlternates(page);
            for (const auto& target : entry->second.targets) {
                if (target)
                    entry->second.distinct.insert(*target);
            }
        }
        return entry->second;
    }

    // The first reason that applies wins, from the most specific to the most general. A target
    // outside the scope is reported as such even if the crawl also stopped early. An unknown early
    // stop counts as no early stop and gives notFetched.
    UncrawledReason uncrawledReason(const std::string& target) const {
        const auto url = URL::parse(target);
        if (!url || !contains(m_scope, *url, m_startURL))
            return UncrawledReason::outOfScope;
        if (m_blocked.contains(target))
            return UncrawledReason::blockedByRobotsTxt;
        return m_facts.crawlStoppedEarly.value_or(false) ? UncrawledReason::crawlStoppedEarly
                                                         : UncrawledReason::notFetched;
    }

    // Turns one page's alternates into findings. Alternates that name the page itself, by either
    // of its URLs, are dropped first, so they are neither judged nor counted. The rest are grouped
    // by target: if "de" and "de-AT" both name /de, that target is judged once with both values.
    void checkSource(const PageSnapshot& source, std::vector<Finding>& findings) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& alternate : source.hreflang) {
            auto target = HreflangValue::resolvedTarget(alternate, source);
            if (!target || *target == source.url || *target == source.finalURL)
                continue;
            pairs.emplace_back(std::move(*target), alternate.lang);
        }
        const auto groups = groupedDistinctPairs(pairs);
        if (groups.empty())
            return;
        // Depends on the source alone, so it is worked out once and not per target.
        const bool expectsReturn = expectsReturnLinks(source);
        std::vector<UncrawledHreflangAlternate> uncrawled;
        for (const auto& group : groups) {
            const PageSnapshot* targetPage = nullptr;
            // The requested URL is looked up first, because that page shows how the alternate
            // itself answered. The final URL index is the fallback for a target that was reached
            // only as the end of another page's request. It holds successful pages only, so such a
            // target skips judgeFetchedTarget; the redirects on that record belong to the other
            // URL and must not be held against this one.
            if (const auto found = m_byURL.find(group.key); found != m_byURL.end()) {
                targetPage = found->second;
                if (!judgeFetchedTarget(source, group, *targetPage, findings))
                    continue;
            } else if (const auto reached = m_byFinalURL.find(group.key);
                       reached != m_byFinalURL.end()) {
                targetPage = reached->second;
            } else {
                // Gathered only when the scan's facts say so; an unset flag counts as no. The
                // target is passed over either way, as there is no page to judge.
                if (m_facts.hreflangCluster.value_or(false))
                    uncrawled.push_back({group.key, group.items, uncrawledReason(group.key)});
                continue;
            }
            judgeTargetPage(source, group, *targetPage, expectsReturn, findings);
        }
        // One finding covers all uncrawled targets of the page. The total passed along is the
        // number of distinct targets, not of hreflang elements.
        if (!uncrawled.empty())
            findings.push_back(notCrawledFinding(source, uncrawled, groups.size()));
    }

    // Findings are filed under the source's requested URL, even where it redirected. The evidence
    // source tells whether the alternates were read from rendered or raw HTML.
    Finding finding(IssueCode code, const PageSnapshot& source, const std::string& target,
                    std::string detail, std::vector<EvidenceItem> items) const {
        return Finding::make(code, source.url, target, std::move(detail),
                             source.wasRendered() ? EvidenceSource::renderedHTML
                                                  : EvidenceSource::rawHTML,
                             FindingEvidence{std::move(items)});
    }

    // Fetch errors are sentences of their own; the period is not doubled.
    static std::string sentence(const std::string& text) {
        return text.ends_with('.') ? text : text + ".";
    }

    // Ends without a blank or a period; callers add the rest of the sentence.
    static std::string opening(const HreflangGroup& group) {
        return "The hreflang=" + quotedHreflangValues(group.items) + " alternate " + group.key;
    }

    // The target's own response; true when its page is judged further.
    bool judgeFetchedTarget(const PageSnapshot& source, const HreflangGroup& group,
                            const PageSnapshot& target, std::vector<Finding>& findings) const {
        // Status 0 stands for a request that got no response; the recorded fetch error then
        // explains it, or "no response" if there is none.
        const std::int64_t status = target.statusCode;
        if (status == 0) {
            const std::string error = target.fetchError.value_or("no response");
            auto items = openingItems(group.key, group.items, source);
            items.push_back(EvidenceItem::make(
                "target_fetch_error", "Why the alternate didn't load", EvidenceRole::observed,
                EvidenceOrigin::transport, EvidenceValue::text(error)));
            findings.push_back(finding(IssueCode::hreflangTargetError, source, group.key,
                                       opening(group) + " doesn't load: " + sentence(error),
                                       std::move(items)));
            return false;
        }
        // Rate limited: the scan learned nothing about the target.
        if (status == 429)
            return false;
        // Tested before the redirects, so a chain that ends in a 404 is reported as a target error
        // and not as a redirect.
        if (status >= 400) {
            auto items = openingItems(group.key, group.items, source);
            items.push_back(EvidenceItem::make("target_status_code", "The alternate's HTTP status",
                                               EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                               EvidenceValue::integer(status)));
            findings.push_back(finding(IssueCode::hreflangTargetError, source, group.key,
                                       opening(group) + " returns " + httpStatusText(status) + ".",
                                       std::move(items)));
            return false;
        }
        // A redirecting alternate ends here with or without a finding, so the page it leads to
        // isn't checked for a canonical or a return link on its behalf.
        if (!target.redirects.empty()) {
            // A redirecting x-default is a common way to pick the visitor's language.
            if (std::ranges::all_of(group.items, [](const std::string& value) {
                    // Every value of the group must be x-default, in any letter case. A target
                    // named by both "x-default" and "en" is still reported.
                    return Text::lowercased(value) == "x-default";
                }))
                return false;
            // The status is that of the last response: a chain that stops at a 302 reads
            // "redirects without reaching a page (stopped at HTTP 302)".
            const std::string where = target.isSuccess()
                                          ? "redirects to " + target.finalURL
                                          : "redirects without reaching a page (stopped at HTTP " +
                                                Text::integerText(status) + ")";
            findings.push_back(
                finding(IssueCode::hreflangTargetRedirect, source, group.key,
                        opening(group) + " " + where + ".",
                        hreflangRedirectEvidence(group.key, group.items, target, source)));
            return false;
        }
        // What is left has no redirects and a status below 400. If it isn't a success either, it
        // gets no finding and isn't judged further.
        return target.isSuccess();
    }

    // Two independent checks on a target that loaded: its canonical and its link back. One target
    // can give both findings, as the first doesn't return. A target that isn't HTML is passed
    // over.
    void judgeTargetPage(const PageSnapshot& source, const HreflangGroup& group,
                         const PageSnapshot& target, bool expectsReturn,
                         std::vector<Finding>& findings) {
        if (!target.isHTML())
            return;
        const auto canonicals = target.canonicalTargets();
        // Judged only when there is exactly one canonical target; with several, it isn't clear
        // which one the page means.
        if (canonicals.size() == 1 && canonicals[0] != target.url &&
            canonicals[0] != target.finalURL) {
            auto items = openingItems(group.key, group.items, source);
            items.push_back(EvidenceItem::make("target_canonical", "The alternate's canonical",
                                               EvidenceRole::observed,
                                               CanonicalEvidence::origin(canonicals[0], target),
                                               EvidenceValue::url(canonicals[0])));
            items.push_back(EvidenceItem::make("target_status_code", "The alternate's HTTP status",
                                               EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                               EvidenceValue::integer(target.statusCode)));
            findings.push_back(
                finding(IssueCode::hreflangToNonCanonical, source, group.key,
                        opening(group) + " names " + canonicals[0] + " as its canonical.",
                        std::move(items)));
        }
        // With a cut-off body or hreflang list, the return link may sit in the part that wasn't
        // kept, so its absence proves nothing.
        if (!expectsReturn || hasTruncation(target, Truncation::hreflang) ||
            hasTruncation(target, Truncation::body))
            return;
        const ResolvedPage& targetAlternates = resolved(target);
        // A link to either URL of the source counts. If /old redirects to /new, a target that
        // lists /old or /new links back.
        if (targetAlternates.distinct.contains(source.url) ||
            targetAlternates.distinct.contains(source.finalURL))
            return;
        // Counts the alternates as declared, including repeated and unresolved ones, so it matches
        // the number of records in the evidence.
        const auto count = std::int64_t(target.hreflang.size());
        const std::string rest =
            count > 0
                ? " doesn't list this page among its " +
                      Text::countedText(count, "hreflang alternate", "hreflang alternates") + "."
                : " has no HTML hreflang annotations, so it doesn't link back to this page.";
        findings.push_back(finding(
            IssueCode::hreflangMissingReturnLink, source, group.key, opening(group) + rest,
            returnLinkEvidence(group.key, group.items, target, targetAlternates.targets, source)));
    }

    // Sums up the uncrawled targets in one sentence, while the evidence lists each of them. The
    // finding's target stays empty because it concerns several URLs.
    Finding notCrawledFinding(const PageSnapshot& source,
                              const std::vector<UncrawledHreflangAlternate>& uncrawled,
                              std::size_t groupCount) const {
        std::vector<std::string> entries;
        // Text is built for the first three only; the resize then pads the list with empty strings
        // so that its length gives the full number. With 5 uncrawled of 8, three are named, two
        // are padding, and the sentence starts "5 of 8 hreflang alternates".
        for (std::size_t i = 0; i < uncrawled.size() && i < 3; ++i)
            entries.push_back(uncrawled[i].target + " (" +
                              std::string(rawValue(uncrawled[i].reason)) + ")");
        entries.resize(uncrawled.size()); // the rest is only counted
        const std::string detail =
            Text::integerText(std::int64_t(uncrawled.size())) + " of " +
            Text::countedText(std::int64_t(groupCount), "hreflang alternate",
                              "hreflang alternates") +
            " of this page weren't crawled: " + Text::joinedWithRest(entries, 3) + ".";
        return Finding::make(
            IssueCode::hreflangTargetNotCrawled, source.url, "", detail,
            source.wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML,
            FindingEvidence{
                hreflangUncrawledEvidence(uncrawled, std::int64_t(groupCount), m_facts, source)});
    }

    const std::vector<PageSnapshot>& m_pages;
    const URL& m_startURL;
    CrawlScope m_scope;
    const CrawlFacts& m_facts;
    // Views into the strings of the facts; a target matches only if it is spelled exactly like the
    // recorded URL.
    std::unordered_set<std::string_view> m_blocked;
    // Keyed by requested URL and holding failed pages too, which is what lets judgeFetchedTarget
    // report a target that didn't load.
    std::unordered_map<std::string_view, const PageSnapshot*> m_byURL;
    std::unordered_map<std::string_view, const PageSnapshot*> m_byFinalURL;
    // Keyed by the page's address, so two records of the same URL have separate entries.
    std::unordered_map<const PageSnapshot*, ResolvedPage> m_resolved;
};

} // namespace

// The configuration switches the whole check off. The flag of the same name in the facts is
// narrower: it decides only whether uncrawled targets are reported.
std::vector<Finding> checkHreflangClusters(const std::vector<PageSnapshot>& pages,
                                           const URL& startURL, CrawlScope scope,
                                           const CrawlFacts& facts,
                                           const AnalyzerConfiguration& configuration) {
    if (!configuration.hreflangCluster)
        return {};
    // The temporary object lives until run() has returned, within the lifetime of the arguments it
    // refers to.
    return ClusterCheck(pages, startURL, scope, facts).run();
}

// The hop list comes from the target page, while the opening items come from `page`, the one that
// declares the alternate. Swapping the two page arguments would still compile.
std::vector<EvidenceItem> hreflangRedirectEvidence(const std::string& target,
                                                   const std::vector<std::string>& values,
                                                   const PageSnapshot& targetPage,
                                                   const PageSnapshot& page) {
    std::vector<EvidenceRecord> hops;
    hops.reserve(targetPage.redirects.size());
    for (const auto& hop : targetPage.resolvedRedirectHops()) {
        // The Location the hop recorded, not the one the next hop stands in for.
        const auto& recorded = targetPage.redirects[std::size_t(hop.index - 1)].target;
        // Hop indexes start at 1, so hop 1 reads redirects[0]. A hop that recorded no Location
        // gets a null, which keeps it apart from an empty one.
        hops.push_back({
            {"hop", EvidenceScalar::integer(hop.index)},
            {"url", EvidenceScalar::text(hop.url)},
            {"status_code", EvidenceScalar::integer(hop.statusCode)},
            {"location", recorded ? EvidenceScalar::text(*recorded) : EvidenceScalar::null()},
        });
    }
    auto items = openingItems(target, values, page);
    items.push_back(EvidenceItem::make("target_redirect_chain", "The alternate's redirects",
                                       EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                       EvidenceValue::records(std::move(hops))));
    items.push_back(EvidenceItem::make("target_final_url", "Where the redirects ended",
                                       EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                       EvidenceValue::url(targetPage.finalURL)));
    items.push_back(EvidenceItem::make("target_status_code", "Final HTTP status",
                                       EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(targetPage.statusCode)));
    return items;
}

// Resolves the target's alternates itself, for callers without a cached list; the cluster check
// passes its cached one to returnLinkEvidence directly.
std::vector<EvidenceItem> hreflangReturnLinkEvidence(const std::string& target,
                                                     const std::vector<std::string>& values,
                                                     const PageSnapshot& targetPage,
                                                     const PageSnapshot& page) {
    return returnLinkEvidence(target, values, targetPage, resolvedAlternates(targetPage), page);
}

// `alternateCount` is the number of distinct targets other than the page, crawled or not, so it is
// at least the number of uncrawled entries when called from the cluster check.
std::vector<EvidenceItem>
hreflangUncrawledEvidence(const std::vector<UncrawledHreflangAlternate>& uncrawled,
                          std::int64_t alternateCount, const CrawlFacts& facts,
                          const PageSnapshot& page) {
    std::vector<EvidenceRecord> records;
    records.reserve(uncrawled.size());
    for (const auto& entry : uncrawled) {
        // A target named by several values stays one record, with the values joined, so the
        // records and the uncrawled count agree.
        records.push_back({
            {"url", EvidenceScalar::text(entry.target)},
            {"hreflang", EvidenceScalar::text(joinedText(entry.values, ", "))},
            {"reason", EvidenceScalar::text(std::string(rawValue(entry.reason)))},
        });
    }
    std::vector<EvidenceItem> items{
        EvidenceItem::make("uncrawled_alternates", "Alternates the scan didn't fetch, with why",
                           EvidenceRole::observed, EvidenceOrigin::linkGraph,
                           EvidenceValue::records(std::move(records))),
        EvidenceItem::make("uncrawled_count", "Alternates not crawled", EvidenceRole::measured,
                           EvidenceOrigin::linkGraph,
                           EvidenceValue::integer(std::int64_t(uncrawled.size())),
                           EvidenceUnit::items),
        EvidenceItem::make("alternate_count", "Alternates other than this page",
                           EvidenceRole::measured, htmlOrigin(page),
                           EvidenceValue::integer(alternateCount), EvidenceUnit::items),
    };
    // Left out when the scan doesn't know whether it stopped early; a known "no" is still stated
    // as false.
    if (facts.crawlStoppedEarly) {
        items.push_back(EvidenceItem::make("crawl_stopped_early",
                                           "The crawl stopped before its queue was empty",
                                           EvidenceRole::observed, EvidenceOrigin::linkGraph,
                                           EvidenceValue::boolean(*facts.crawlStoppedEarly)));
    }
    return items;
}

} // namespace vantorel
