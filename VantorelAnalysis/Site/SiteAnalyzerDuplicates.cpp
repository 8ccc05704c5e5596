// Pages compared with each other: shared titles, meta descriptions and
// visible text, and internal links whose crawled target failed.
//
// Each check groups in one pass over the pages and then walks the groups; a
// group's findings share its one sorted list, and each finding copies only
// the first entries its detail and evidence show, so ten thousand pages with
// one title stay linear.

#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/LinkGraphEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

// The evidence lists at most this many other pages of a group.
constexpr std::size_t maxListedDuplicates = 50;
// The detail names this many of them.
constexpr std::int64_t shownExamples = 3;

// Split at every White_Space character, empty pieces dropped, joined with
// one blank; letter case kept.
std::string normalizedValue(std::string_view text) {
    // Works in one pass: "  Red \t\n shoes " becomes "Red shoes". Text made up of white space
    // alone gives an empty string, which checkDuplicates then leaves out.
    std::string result;
    bool pendingBlank = false;
    std::size_t offset = 0;
    for (;;) {
        // nextCodePoint moves offset past the character it reads, so the old position is kept to
        // know where that character's bytes began.
        const std::size_t start = offset;
        const auto c = Text::nextCodePoint(text, offset);
        if (!c)
            break;
        if (Text::isWhiteSpaceProperty(*c)) {
            // A run of white space only notes that a blank is due. It is written when another
            // character follows, so trailing white space leaves no blank behind, and leading white
            // space sets nothing because the result is still empty.
            pendingBlank = !result.empty();
            continue;
        }
        if (pendingBlank)
            result += ' ';
        pendingBlank = false;
        // Copies the character's original bytes from the input, which may be several, instead of
        // encoding the code point again.
        result.append(text.substr(start, offset - start));
    }
    return result;
}

// Fewest redirect hops first, then the smaller URL: a page reached directly
// stands for its final URL before a redirect to it does.
std::vector<const PageSnapshot*> byHopsThenURL(std::vector<const PageSnapshot*> pages) {
    // With /a redirecting to /z and /z fetched directly, /z comes first although "/a" is the
    // smaller URL, because its hop count of 0 beats 1. The stable sort leaves pages equal in both
    // respects in crawl order.
    std::stable_sort(pages.begin(), pages.end(), [](const PageSnapshot* a, const PageSnapshot* b) {
        if (a->redirects.size() != b->redirects.size())
            return a->redirects.size() < b->redirects.size();
        return a->url < b->url;
    });
    return pages;
}

// The first page for each final URL, in order.
std::vector<const PageSnapshot*> onePerFinalURL(const std::vector<const PageSnapshot*>& pages) {
    // Which page survives depends wholly on the input order, so callers sort with byHopsThenURL
    // first. The set holds views of the pages' own strings and must not outlive them.
    std::unordered_set<std::string_view> kept;
    std::vector<const PageSnapshot*> result;
    for (const PageSnapshot* page : pages) {
        if (kept.insert(page->finalURL).second)
            result.push_back(page);
    }
    return result;
}

using OtherEntries = SiteAnalyzer::OtherEntries;

// Passes the full count along with the capped list, so the remainder in the text is worked out
// from the whole group and not from the entries copied.
std::string examplesText(const OtherEntries& others) {
    return Text::joinedWithRest(others.first, shownExamples, others.count);
}

EvidenceItem duplicateURLsItem(std::string label, const OtherEntries& others) {
    return EvidenceItem::make("duplicate_urls", std::move(label), EvidenceRole::reference,
                              EvidenceOrigin::scanComparison, EvidenceValue::urlList(others.first),
                              std::nullopt,
                              {.maxItems = maxListedDuplicates, .length = others.count});
}

EvidenceItem duplicateCountItem(std::size_t count) {
    return EvidenceItem::make("duplicate_count", "Pages in the group", EvidenceRole::measured,
                              EvidenceOrigin::scanComparison,
                              EvidenceValue::integer(static_cast<std::int64_t>(count)),
                              EvidenceUnit::items);
}

// Any origin other than the rendered document is reported as raw HTML.
EvidenceSource sourceOf(EvidenceOrigin origin) {
    return origin == EvidenceOrigin::renderedHTML ? EvidenceSource::renderedHTML
                                                  : EvidenceSource::rawHTML;
}

// Where a link was found: the served HTML unless only the rendered document
// has it; a link in both belongs to the page's analysed version.
EvidenceOrigin linkOrigin(const PageSnapshot::Link& link, const PageSnapshot& page) {
    // A link with no recorded source is treated like one found in the served HTML.
    if (!link.source || *link.source == LinkSource::raw)
        return EvidenceOrigin::rawHTML;
    if (*link.source == LinkSource::rendered)
        return EvidenceOrigin::renderedHTML;
    return htmlOrigin(page);
}

// Status 0, or 400 and above except 429 (rate limited).
bool isBrokenStatus(std::int64_t statusCode) {
    // Status 0 stands for a page that gave no HTTP answer; checkBrokenInternalLinks then shows the
    // fetch error in place of a status.
    return statusCode == 0 || (statusCode >= 400 && statusCode != 429);
}

// Hash maps have no dependable order, so walking the groups by sorted key is what makes the
// findings come out in the same order for the same pages. For view keys only the views are copied,
// and the text they refer to must stay alive.
template <typename Map>
std::vector<typename Map::key_type> sortedKeys(const Map& map) {
    std::vector<typename Map::key_type> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

std::vector<const PageSnapshot*>
SiteAnalyzer::indexableHTMLPages(const std::vector<PageSnapshot>& pages) {
    // The pages both duplicate checks start from. A noindex in any version of the page is enough
    // to leave it out. The pointers refer to the caller's vector.
    std::vector<const PageSnapshot*> result;
    for (const PageSnapshot& page : pages) {
        if (page.isSuccess() && page.isHTML() && !page.isNoindexInAnyVersion())
            result.push_back(&page);
    }
    return result;
}

// Gives the total number of entries left after the exclusions, plus the first few of them. The
// group must be sorted for the binary search and free of repeats for the count, since an excluded
// value is subtracted once however often it occurs.
SiteAnalyzer::OtherEntries
SiteAnalyzer::otherEntries(const std::vector<std::string_view>& sortedGroup,
                           std::initializer_list<std::string_view> excluded, std::size_t limit) {
    const auto isExcluded = [&](std::string_view entry) {
        return std::find(excluded.begin(), excluded.end(), entry) != excluded.end();
    };
    OtherEntries others;
    // Counted by lookups, not by a walk: a group of thousands is walked only
    // as far as its first entries.
    others.count = static_cast<std::int64_t>(sortedGroup.size());
    // Subtracts each distinct excluded value that is really in the group. For a page whose URL and
    // final URL are both /a, the second /a is found earlier in the excluded list and skipped, so a
    // group of 5 gives 4 and not 3. A value that isn't in the group changes nothing.
    for (auto it = excluded.begin(); it != excluded.end(); ++it) {
        if (std::find(excluded.begin(), it, *it) == it &&
            std::binary_search(sortedGroup.begin(), sortedGroup.end(), *it))
            --others.count;
    }
    // In a group without repeats this stops after at most limit entries plus the excluded ones,
    // which keeps the cost for each finding the same however large the group is.
    for (std::string_view entry : sortedGroup) {
        if (others.first.size() == limit)
            break;
        if (!isExcluded(entry))
            others.first.emplace_back(entry);
    }
    return others;
}

// Starts with a blank because it is appended to a finished sentence, and is empty when there are
// no texts, so callers can add it without a test.
std::string SiteAnalyzer::anchorTextSuffix(const std::optional<std::vector<std::string>>& texts) {
    if (!texts || texts->empty())
        return {};
    std::vector<std::string> shown;
    // Formats only the texts that will be named, while the full number goes to joinedWithRest. An
    // empty text appears as (no text) without quotes, to tell it from a link whose text is
    // literally those words.
    for (std::size_t i = 0; i < texts->size() && i < static_cast<std::size_t>(shownExamples); ++i)
        shown.push_back((*texts)[i].empty() ? "(no text)" : "\"" + (*texts)[i] + "\"");
    return " Anchor text: " +
           Text::joinedWithRest(shown, shownExamples, static_cast<std::int64_t>(texts->size())) +
           ".";
}

// The member pointer selects which optional text of the page is compared, so one routine serves
// any such field; code, noun, key and label supply the wording. Pages are grouped by their
// normalized text, and every page of a group with at least two URLs gets a finding of its own.
std::vector<Finding> SiteAnalyzer::checkDuplicates(const std::vector<PageSnapshot>& pages,
                                                   std::optional<std::string> PageSnapshot::*value,
                                                   IssueCode code, std::string_view noun,
                                                   std::string_view key,
                                                   std::string_view label) const {
    // A redirect and its target are one page: only the fetch that stands for
    // a final URL takes part.
    const auto candidates = onePerFinalURL(byHopsThenURL(indexableHTMLPages(pages)));

    // Remembers which HTML version each page was judged on, because the groups keep only URLs and
    // the findings need the origin again.
    std::unordered_map<std::string_view, EvidenceOrigin> versions;
    // The keys are owned strings since the normalized text is a local value. The URLs are views
    // into the caller's pages, which outlive this call.
    std::unordered_map<std::string, std::vector<std::string_view>> groups;
    for (const PageSnapshot* page : candidates) {
        versions.insert_or_assign(page->url, htmlOrigin(*page));
        const std::optional<std::string>& text = page->*value;
        if (!text)
            continue;
        std::string normalized = normalizedValue(*text);
        // Pages with a blank value aren't grouped; otherwise all pages with an empty title would
        // count as duplicates of each other.
        if (!normalized.empty())
            groups[std::move(normalized)].push_back(page->url);
    }

    const std::string listLabel = "Other pages with the same " + Text::asciiLowercased(label);
    std::vector<Finding> findings;
    for (const std::string& groupValue : sortedKeys(groups)) {
        std::vector<std::string_view>& urls = groups[groupValue];
        std::sort(urls.begin(), urls.end());
        // unique removes only neighbours, so the sort has to come first. It also puts the list in
        // the order otherEntries needs. A URL crawled twice then counts once, and a group made up
        // of that URL alone is dropped by the size test.
        urls.erase(std::unique(urls.begin(), urls.end()), urls.end());
        if (urls.size() < 2)
            continue;
        for (std::string_view url : urls) {
            // In a group of three, each page's finding names the other two, while the count item
            // below says 3 because it covers the whole group.
            const OtherEntries others = otherEntries(urls, {url}, maxListedDuplicates);
            const EvidenceOrigin origin = versions.at(url);
            std::vector<EvidenceItem> items{
                EvidenceItem::make(std::string(key), std::string(label), EvidenceRole::observed,
                                   origin, EvidenceValue::text(groupValue)),
                duplicateURLsItem(listLabel, others),
                duplicateCountItem(urls.size()),
            };
            findings.push_back(
                Finding::make(code, std::string(url), "",
                              "Same " + std::string(noun) + " as " + examplesText(others) + ".",
                              sourceOf(origin), FindingEvidence{std::move(items)}));
        }
    }
    return findings;
}

std::vector<Finding>
SiteAnalyzer::checkDuplicatesWithoutCanonical(const std::vector<PageSnapshot>& pages) const {
    // Groups pages by the hash of their visible text, then reports those that remain their own
    // target while the group as a whole doesn't agree on one URL.
    std::unordered_set<std::string_view> keptFinalURLs;
    std::unordered_map<std::string_view, std::vector<const PageSnapshot*>> groups;
    for (const PageSnapshot* page : byHopsThenURL(indexableHTMLPages(pages))) {
        // Comes before the final URL is claimed: a page without a hash must not use up its final
        // URL, so that another fetch of the same address that has a hash can still take part.
        if (!page->contentHash)
            continue;
        if (!keptFinalURLs.insert(page->finalURL).second)
            continue;
        groups[*page->contentHash].push_back(page);
    }

    std::vector<Finding> findings;
    for (std::string_view hash : sortedKeys(groups)) {
        std::vector<const PageSnapshot*>& group = groups[hash];
        if (group.size() < 2)
            continue;
        // The pages arrived with the fewest hops first. Sorting them again by URL fixes the order
        // of the findings, and targets below is filled in this same order so that index i means
        // the same page in both.
        std::sort(group.begin(), group.end(),
                  [](const PageSnapshot* a, const PageSnapshot* b) { return a->url < b->url; });
        // Each page's target: its first canonical, else its final URL.
        struct Target {
            // The URL alone can't show whether the page named it: a page with a canonical to
            // itself and one with none may both have their final URL here. The flag keeps the two
            // apart for the evidence and the message.
            std::string url;
            bool declared = false;
        };
        std::vector<Target> targets;
        targets.reserve(group.size());
        for (const PageSnapshot* page : group) {
            auto canonicals = page->canonicalTargets();
            targets.push_back(canonicals.empty() ? Target{page->finalURL, false}
                                                 : Target{std::move(canonicals.front()), true});
        }
        // If all targets agree, the group already points to one URL and nothing is reported. With
        // /a and /b both canonical to /a, the targets are /a and /a. If neither declares a
        // canonical, they are /a and /b, and the group goes on.
        if (std::all_of(targets.begin(), targets.end(),
                        [&](const Target& target) { return target.url == targets.front().url; }))
            continue;

        std::vector<std::string_view> finalURLs;
        finalURLs.reserve(group.size());
        for (const PageSnapshot* page : group)
            finalURLs.push_back(page->finalURL);
        // Sorted for the binary search in otherEntries. The entries are distinct because each
        // final URL was admitted only once above.
        std::sort(finalURLs.begin(), finalURLs.end());

        for (std::size_t i = 0; i < group.size(); ++i) {
            const PageSnapshot* page = group[i];
            const auto& [target, declared] = targets[i];
            // A page whose canonical names another address has declared itself a copy and gets no
            // finding. With /a canonical to itself, /b canonical to /a and /c without one, /a and
            // /c are reported and /b is skipped.
            if (target != page->url && target != page->finalURL)
                continue;
            // The list holds final URLs, but the page may have been requested under another
            // address. Excluding both keeps it out of its own list of others, and one that isn't
            // in the list leaves the count alone.
            const OtherEntries others =
                otherEntries(finalURLs, {page->url, page->finalURL}, maxListedDuplicates);
            const EvidenceOrigin origin = htmlOrigin(*page);
            std::vector<EvidenceItem> items{
                EvidenceItem::make("canonical_state", "This page's canonical",
                                   EvidenceRole::observed, origin,
                                   EvidenceValue::text(declared ? "self" : "none")),
                duplicateURLsItem("Other pages with the same visible text", others),
                duplicateCountItem(group.size()),
                EvidenceItem::make("content_hash", "Visible-text hash", EvidenceRole::measured,
                                   origin, EvidenceValue::text(std::string(hash))),
            };
            findings.push_back(
                Finding::make(IssueCode::duplicateWithoutCanonical, page->url, "",
                              "Same visible text as " + examplesText(others) + "; this page " +
                                  (declared ? "canonicalizes to itself" : "has no canonical") + ".",
                              htmlSource(*page), FindingEvidence{std::move(items)}));
        }
    }
    return findings;
}

// First works out which crawled URLs are broken, then looks up each page's links among them. Only
// targets that were themselves crawled can be reported. The width sets how many pages may be
// judged at the same time and doesn't affect the order of the findings.
std::vector<Finding> SiteAnalyzer::checkBrokenInternalLinks(const std::vector<PageSnapshot>& pages,
                                                            const URL& startURL, CrawlScope scope,
                                                            std::size_t width) const {
    // The crawled URLs that answered as broken (the last page requested at
    // each), with whether a link to them counts (inside the crawl, not the
    // e-mail protection path): judged once, however many links name them.
    struct BrokenTarget {
        const PageSnapshot* page = nullptr;
        bool counted = false;
    };
    std::unordered_map<std::string_view, const PageSnapshot*> byURL;
    // A later page replaces an earlier one at the same URL: if a URL first answered 503 and then
    // 200, only the 200 is kept and links to it aren't broken.
    for (const PageSnapshot& page : pages)
        byURL.insert_or_assign(page.url, &page);
    // Filled completely before any page is judged and only read afterwards, so the parallel run
    // can share it without a lock. Its lack of order doesn't matter, as it is used for lookups by
    // href alone.
    std::unordered_map<std::string_view, BrokenTarget> brokenTargets;
    for (const auto& [url, page] : byURL) {
        if (!isBrokenStatus(page->statusCode))
            continue;
        // A URL that doesn't parse stays uncounted. The test has to precede the two checks that
        // dereference the result.
        const auto parsed = URL::parse(url);
        brokenTargets.emplace(
            url,
            BrokenTarget{page, parsed && !CloudflareEmailProtection::isProtectedLinkURL(*parsed) &&
                                   contains(scope, *parsed, startURL)});
    }

    // Each page's findings stand alone, so pages are judged side by side
    // and their findings joined in page order.
    const auto judge = [&](const PageSnapshot& page, std::vector<Finding>& findings) {
        if (!page.isSuccess() || !page.isHTML())
            return;
        // The broken targets, each at its first link; every test depends on
        // the href alone, so the cheap ones go first.
        std::vector<std::pair<const PageSnapshot::Link*, const PageSnapshot*>> broken;
        // Serves two purposes: a key marks a target as already met on this page, and its value
        // later collects the anchor texts for it.
        std::unordered_map<std::string_view, std::vector<std::string>> anchorTexts;
        for (const auto& link : page.links) {
            const auto target = brokenTargets.find(link.href);
            if (target == brokenTargets.end() || anchorTexts.contains(link.href))
                continue;
            // Entered even for a target that doesn't count, so that further links to it end at the
            // test above.
            anchorTexts.try_emplace(link.href);
            if (target->second.counted)
                broken.emplace_back(&link, target->second.page);
        }
        // Spares pages without a counted broken target the second walk over their links.
        if (broken.empty())
            return;
        // Their anchor texts, from every link to them on the page.
        for (const auto& link : page.links) {
            // No recorded text and an empty text are different: the first adds nothing, the second
            // is kept and shown as a link without text.
            if (!link.anchorText)
                continue;
            const auto texts = anchorTexts.find(link.href);
            // Keeps each text once, in the order first met. Links to other targets have no entry
            // in the map and are passed over.
            if (texts != anchorTexts.end() && std::find(texts->second.begin(), texts->second.end(),
                                                        *link.anchorText) == texts->second.end())
                texts->second.push_back(*link.anchorText);
        }

        // One finding for each broken target, not for each link. The origin and the link source
        // come from the first link to it, the anchor texts from all of them.
        for (const auto& [linkPointer, targetPointer] : broken) {
            const PageSnapshot::Link& link = *linkPointer;

            const PageSnapshot& targetPage = *targetPointer;
            const std::int64_t status = targetPage.statusCode;
            const EvidenceOrigin origin = linkOrigin(link, page);
            std::optional<std::vector<std::string>> collected;
            // The list can be moved out because each href occurs only once in broken and isn't
            // read again. When no text was found, collected stays unset, which leaves out both the
            // evidence item and the sentence in the message.
            if (auto& texts = anchorTexts.at(link.href); !texts.empty())
                collected = std::move(texts);

            std::vector<EvidenceItem> items{LinkGraphEvidence::linkTargetItem(link.href, origin)};
            // Without an HTTP answer there is no status worth showing, so the evidence gives the
            // fetch error instead, or "no response" if none was recorded.
            if (status != 0) {
                items.push_back(EvidenceItem::make(
                    "target_status_code", "Target's HTTP status", EvidenceRole::observed,
                    EvidenceOrigin::httpResponse, EvidenceValue::integer(status)));
            } else {
                items.push_back(EvidenceItem::make(
                    "target_fetch_error", "Why the target didn't load", EvidenceRole::observed,
                    EvidenceOrigin::transport,
                    EvidenceValue::text(targetPage.fetchError.value_or("no response"))));
            }
            if (collected) {
                items.push_back(EvidenceItem::make(
                    "anchor_texts", "Anchor texts on this page (empty: the link has no text)",
                    EvidenceRole::observed, origin, EvidenceValue::textList(*collected)));
            }
            // Left out when the source wasn't recorded, although linkOrigin has then settled on
            // the served HTML: the evidence doesn't state a version that isn't known.
            if (link.source) {
                items.push_back(EvidenceItem::make(
                    "link_source",
                    "Version with the link (raw: only in the served HTML, scripts removed it; "
                    "rendered: only after rendering; both)",
                    EvidenceRole::observed, origin,
                    EvidenceValue::text(std::string(rawValue(*link.source)))));
            }
            // The href goes in where the other checks here pass an empty string, so several
            // findings on the same page can be told apart by their target.
            findings.push_back(Finding::make(IssueCode::brokenInternalLink, page.url, link.href,
                                             "Links to " + link.href + " (" +
                                                 httpStatusText(status) + ")." +
                                                 anchorTextSuffix(collected),
                                             sourceOf(origin), FindingEvidence{std::move(items)}));
        }
    };

    std::vector<Finding> findings;
    // A width of 0 or 1 runs on the calling thread and appends straight to the result, without a
    // list for each page.
    if (width <= 1) {
        for (const PageSnapshot& page : pages)
            judge(page, findings);
        return findings;
    }
    // One slot for each page, created before the work starts. Each task writes only to the slot of
    // its own index and the outer vector isn't resized meanwhile, so no lock is needed.
    std::vector<std::vector<Finding>> byPage(pages.size());
    parallelForEach(pages.size(), width, {}, [&](std::size_t index, std::stop_token) {
        judge(pages[index], byPage[index]);
    });
    // Joining by index restores page order whichever task finished first, so the result equals
    // that of the sequential branch.
    for (auto& pageFindings : byPage) {
        findings.insert(findings.end(), std::make_move_iterator(pageFindings.begin()),
                        std::make_move_iterator(pageFindings.end()));
        // Releases the slot's storage right after its findings have moved on, instead of keeping
        // all slots until the end.
        pageFindings = {};
    }
    return findings;
}

} // namespace vantorel
