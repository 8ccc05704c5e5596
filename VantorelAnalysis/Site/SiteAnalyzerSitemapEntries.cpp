// The sitemap entry checks: what read sitemaps say inside their entries,
// hreflang alternates of sitemap entries against those on the pages, and a
// site with neither robots.txt nor a sitemap at the default location.

#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/SitemapEntryEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Page/HreflangTargets.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

using SitemapEntryEvidence::Pair;
using Text::integerText;
using Format = SitemapFact::Format;

// The finding is filed under the sitemap's own URL. The subject stays empty unless a caller passes
// one, and only the uniform lastmod check does.
Finding entryFinding(IssueCode code, const SitemapFact& sitemap, std::string detail,
                     std::vector<EvidenceItem> evidence, std::string subject = {}) {
    return Finding::make(code, sitemap.url, std::move(subject), std::move(detail), std::nullopt,
                         FindingEvidence{std::move(evidence)});
}

// A known format is required on top of a clean load, because the checks that follow choose their
// work by format. A sitemap with any recorded error or failure is left out, so its partial content
// is not judged.
bool isReadWithFormat(const SitemapFact& sitemap) {
    return sitemap.isSuccess() && !sitemap.error && !sitemap.failure && sitemap.format;
}

// Quotes inside the text are not escaped, so the result is meant for a sentence and not for
// parsing.
std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// " is" for one value, "s are" for more: "1 <loc> value is", "2 <loc> values are".
std::string valuesAre(std::int64_t count, std::string_view noun) {
    // The noun comes in singular and the plural "s" belongs to the second ending, so only nouns
    // with a plain "s" plural fit. No space follows the verb; callers start their continuation
    // with one.
    return integerText(count) + " " + std::string(noun) +
           std::string(Text::pluralized(count, " is", "s are"));
}

// The findings of one read sitemap, checks 1 to 7 in order.
class SitemapEntryChecks {
public:
    // Keeps references and copies nothing, so the object must not outlive its three arguments.
    // checkSitemapEntries uses it as a temporary inside one statement.
    SitemapEntryChecks(const SitemapFact& sitemap, const CrawlFacts& facts, const URL& startURL)
        : m_sitemap(sitemap)
        , m_facts(facts)
        , m_startURL(startURL) {}

    // Appends to the caller's list in a fixed order. The switch guards just the nested index check
    // here; the others depend on what the sitemap fact holds.
    void run(bool entriesSwitch, std::vector<Finding>& findings) {
        if (entriesSwitch && m_sitemap.format == Format::xmlSitemapIndex)
            nestedIndex(findings);
        // Runs before the test for entry facts because it needs nothing but the format and the
        // declared encoding. Moving it below that test would lose the finding for a sitemap
        // without entry facts.
        encoding(findings);
        if (!m_sitemap.entries)
            return;
        const SitemapEntryFacts& entries = *m_sitemap.entries;
        relativeLocs(entries, findings);
        invalidLastmods(entries, findings);
        futureLastmods(entries, findings);
        uniformLastmods(entries, findings);
        priorityAndChangefreq(entries, findings);
    }

private:
    // Built at most once per sitemap.
    std::vector<EvidenceItem> discovery() {
        // Built on first use, since a sitemap without findings needs no such items and building
        // them searches the child lists of all recorded sitemaps. The return is a copy, so each
        // finding gets its own list and the stored one stays intact for the next check.
        if (!m_discovery)
            m_discovery = SiteAnalyzer::sitemapDiscoveryItems(m_sitemap, m_facts, m_startURL);
        return *m_discovery;
    }

    void nestedIndex(std::vector<Finding>& findings) {
        // An index that no other index lists has no parents and is left alone; being an index is
        // not reported by itself.
        const auto parents = SitemapEntryEvidence::parentIndexes(m_sitemap, m_facts);
        if (parents.empty())
            return;
        // The recorded entry count wins over the number of child sitemaps held, which is used only
        // when no count was recorded.
        const auto children = m_sitemap.entryCount.value_or(
            static_cast<std::int64_t>(m_sitemap.childSitemaps.size()));
        // Names the first parent and counts the rest. With three parents and five entries it
        // reads: listed in the sitemap index A and 2 more; it lists 5 sitemaps.
        std::string detail = "A sitemap index listed in the sitemap index " + parents.front();
        if (parents.size() > 1)
            detail +=
                " and " + integerText(static_cast<std::int64_t>(parents.size() - 1)) + " more";
        detail += "; it lists " + integerText(children) + " sitemaps.";
        findings.push_back(
            entryFinding(IssueCode::sitemapIndexNested, m_sitemap, std::move(detail),
                         SitemapEntryEvidence::nestedIndexItems(m_sitemap, parents)));
    }

    void encoding(std::vector<Finding>& findings) {
        // Feeds and other formats stop here; the check covers XML URL sets and XML sitemap
        // indexes.
        if (m_sitemap.format != Format::xmlURLSet && m_sitemap.format != Format::xmlSitemapIndex)
            return;
        // The second test guards the dereference below, so the finding can always quote the
        // declared name.
        if (!m_sitemap.declaresNonUTF8Encoding() || !m_sitemap.declaredEncoding)
            return;
        const std::string& declared = *m_sitemap.declaredEncoding;
        findings.push_back(
            entryFinding(IssueCode::sitemapEncodingNotUTF8, m_sitemap,
                         "The XML declaration says encoding=" + inQuotes(declared) + ".",
                         SitemapEntryEvidence::encodingItems(m_sitemap, declared, discovery())));
    }

    void relativeLocs(const SitemapEntryFacts& entries, std::vector<Finding>& findings) {
        // The count decides whether there is a finding, while the list only supplies an example.
        // That is why the list is tested separately before front(), which is undefined on an empty
        // vector.
        if (entries.relativeLocCount < 1)
            return;
        const std::string example =
            entries.relativeLocs.empty() ? std::string() : entries.relativeLocs.front();
        findings.push_back(
            entryFinding(IssueCode::sitemapRelativeURL, m_sitemap,
                         valuesAre(entries.relativeLocCount, "<loc> value") +
                             " not a full URL, such as " + example + ".",
                         SitemapEntryEvidence::relativeLocItems(m_sitemap, entries, discovery())));
    }

    void invalidLastmods(const SitemapEntryFacts& entries, std::vector<Finding>& findings) {
        // The detail sets the invalid values against all lastmod values, not against all entries:
        // 3 invalid among 40 entries with a lastmod gives "3 of 40", however many entries have
        // none.
        if (entries.invalidLastmodCount <= 0)
            return;
        const std::string example =
            entries.invalidLastmods.empty() ? std::string() : entries.invalidLastmods.front().value;
        findings.push_back(entryFinding(
            IssueCode::sitemapLastmodInvalid, m_sitemap,
            integerText(entries.invalidLastmodCount) + " of " + integerText(entries.lastmodCount) +
                " lastmod values aren't W3C Datetime, such as " + inQuotes(example) + ".",
            SitemapEntryEvidence::invalidLastmodItems(m_sitemap, entries, discovery())));
    }

    void futureLastmods(const SitemapEntryFacts& entries, std::vector<Finding>& findings) {
        // Later than what is answered by the reference time. Without it there is nothing to
        // compare with, and the detail below dereferences it.
        if (entries.futureLastmodCount <= 0 || !entries.reference)
            return;
        const std::string example =
            entries.futureLastmods.empty() ? std::string() : entries.futureLastmods.front().value;
        findings.push_back(entryFinding(
            IssueCode::sitemapLastmodFuture, m_sitemap,
            valuesAre(entries.futureLastmodCount, "lastmod value") + " later than " +
                *entries.reference + ", when the sitemap was served, such as " + inQuotes(example) +
                ".",
            SitemapEntryEvidence::futureLastmodItems(m_sitemap, entries, discovery())));
    }

    void uniformLastmods(const SitemapEntryFacts& entries, std::vector<Finding>& findings) {
        // Uniform dates are judged for URL sets alone, so a sitemap index whose children share one
        // date gives no finding.
        if (m_sitemap.format != Format::xmlURLSet)
            return;
        // lastmodPattern() decides whether the dates look uniform and names the way they do; no
        // pattern means no finding.
        const auto pattern = entries.lastmodPattern();
        if (!pattern)
            return;
        // Invalid values are taken out of the number, because the sentence speaks for the valid
        // ones: 120 lastmod values with 5 invalid read as "All 115".
        const std::string valid = integerText(entries.lastmodCount - entries.invalidLastmodCount);
        // "generation_time" selects the sentence about the time of serving, and every other
        // pattern gets the one about a single repeated value. A new pattern in lastmodPattern()
        // would need its own sentence here.
        const std::string detail =
            *pattern == "generation_time"
                ? "All " + valid + " lastmod values are within two minutes of " +
                      entries.reference.value_or("the time") + ", when the sitemap was served."
                : "All " + valid + " lastmod values are " +
                      inQuotes(entries.identicalLastmod.value_or("")) + ".";
        // The pattern is also the finding's subject, which tells the two kinds of uniform dates
        // apart without reading the detail.
        findings.push_back(entryFinding(
            IssueCode::sitemapLastmodUniform, m_sitemap, detail,
            SitemapEntryEvidence::uniformLastmodItems(m_sitemap, entries, *pattern, discovery()),
            *pattern));
    }

    void priorityAndChangefreq(const SitemapEntryFacts& entries, std::vector<Finding>& findings) {
        // The two counts are added so that either element is enough, and a sitemap using both
        // still gets one finding.
        if (entries.priorityCount + entries.changefreqCount < 1)
            return;
        // The noun and verb change together: 1 gives "1 entry has <priority>", 12 gives "12
        // entries have <priority>". The changefreq count follows as a bare number and may be 0.
        findings.push_back(entryFinding(
            IssueCode::sitemapPriorityChangefreq, m_sitemap,
            integerText(entries.priorityCount) + " entr" +
                std::string(Text::pluralized(entries.priorityCount, "y has", "ies have")) +
                " <priority> and " + integerText(entries.changefreqCount) +
                " <changefreq>; Google and Bing ignore both.",
            SitemapEntryEvidence::priorityChangefreqItems(m_sitemap, entries, discovery())));
    }

    const SitemapFact& m_sitemap;
    const CrawlFacts& m_facts;
    const URL& m_startURL;
    // Unset until a check first asks for it. Read it through discovery(), which fills it.
    std::optional<std::vector<EvidenceItem>> m_discovery;
};

// --- hreflang in sitemaps against the pages -------------------------------------

// The alternates as pairs, each key once; `target` gives the URL an
// alternate names when it is a usable address.
std::vector<Pair>
hreflangPairs(const std::vector<HreflangAlternate>& alternates,
              const std::function<std::optional<std::string>(const HreflangAlternate&)>& target) {
    std::vector<Pair> pairs;
    std::unordered_set<std::string> seen;
    for (const auto& alternate : alternates) {
        // An address that gives no usable target is still kept, as its written text without
        // credentials. It then takes part in the comparison as text, so the same unusable value on
        // both sides counts as a match.
        std::string url = target(alternate).value_or(
            HreflangValue::removingCredentialsKeepingText(alternate.hrefAsWritten()));
        // The language is lowercased for the key only, so "en-GB" and "en-gb" with the same URL
        // are one pair, while the evidence shows the spelling as written.
        std::string key = Text::lowercased(alternate.lang) + " " + url;
        // The first alternate with a key wins, and with it its spelling and source label. Later
        // repeats don't raise the counts.
        if (!seen.insert(key).second)
            continue;
        // The set took its own copy of the key and the URL is already part of it, so both strings
        // can be moved from here.
        pairs.push_back(Pair{.key = std::move(key),
                             .lang = alternate.lang,
                             .target = std::move(url),
                             .source = std::string(alternate.sourceLabel())});
    }
    return pairs;
}

// The source is written for the page side, where an alternate can come from HTML or a Link header,
// and left out for the sitemap side.
std::vector<EvidenceRecord> pairRecords(const std::vector<const Pair*>& pairs, bool withSource) {
    std::vector<EvidenceRecord> records;
    records.reserve(pairs.size());
    for (const Pair* pair : pairs) {
        EvidenceRecord record{{"hreflang", EvidenceScalar::text(pair->lang)},
                              {"url", EvidenceScalar::text(pair->target)}};
        if (withSource)
            record.emplace("source", EvidenceScalar::text(pair->source));
        records.push_back(std::move(record));
    }
    return records;
}

// The pointers lead into the given vector, which must stay alive and unchanged while they are
// used. This form lets pairRecords take full and filtered lists alike.
std::vector<const Pair*> allOf(const std::vector<Pair>& pairs) {
    std::vector<const Pair*> result;
    for (const auto& pair : pairs)
        result.push_back(&pair);
    return result;
}

// The pairs whose key the other side does not have, in their own order.
std::vector<const Pair*> onlyIn(const std::vector<Pair>& pairs, const std::vector<Pair>& other) {
    // The views borrow the keys of the other side, which outlives this call, so no strings are
    // copied.
    std::unordered_set<std::string_view> keys;
    for (const auto& pair : other)
        keys.insert(pair.key);
    std::vector<const Pair*> result;
    for (const auto& pair : pairs) {
        if (!keys.contains(pair.key))
            result.push_back(&pair);
    }
    return result;
}

// A cut list would make alternates look missing from the page. A cut body counts as well, since
// hreflang further down may never have been seen; other truncations don't matter here.
bool pageHreflangComplete(const PageSnapshot& page) {
    if (!page.truncated)
        return true;
    const auto& cut = *page.truncated;
    return std::find(cut.begin(), cut.end(), Truncation::hreflang) == cut.end() &&
           std::find(cut.begin(), cut.end(), Truncation::body) == cut.end();
}

} // namespace

std::vector<Finding> SiteAnalyzer::checkSitemapEntries(const CrawlFacts& facts,
                                                       const std::vector<PageSnapshot>& pages,
                                                       const URL& startURL) const {
    // Both the configuration and the crawl must have the entry checks on. The value goes to run(),
    // while checkSitemapNotFound below tests the same two conditions itself.
    const bool entriesSwitch = configuration().sitemapEntries && facts.sitemapEntries == true;
    std::vector<Finding> findings;
    for (const SitemapFact& sitemap : facts.sitemaps) {
        if (isReadWithFormat(sitemap))
            SitemapEntryChecks(sitemap, facts, startURL).run(entriesSwitch, findings);
    }
    // The comparison with the pages runs whatever the switch says; it depends on the hreflang
    // recorded for the sitemaps.
    for (auto& found : checkHreflangSitemapMismatch(facts, pages))
        findings.push_back(std::move(found));
    if (auto found = checkSitemapNotFound(facts))
        findings.push_back(std::move(*found));
    return findings;
}

std::vector<Finding>
SiteAnalyzer::checkHreflangSitemapMismatch(const CrawlFacts& facts,
                                           const std::vector<PageSnapshot>& pages) const {
    // One sitemap with its entries by URL. Keys and pointers borrow from the crawl facts, so a
    // listing stays valid when it is moved into the vector.
    struct Listing {
        const SitemapFact* sitemap;
        std::unordered_map<std::string_view, const SitemapHreflangEntry*> entries;
    };
    std::vector<Listing> listings;
    for (const SitemapFact& sitemap : facts.sitemaps) {
        if (!sitemap.hreflang || sitemap.hreflang->empty())
            continue;
        // When a sitemap repeats a URL, try_emplace keeps the first entry and ignores the later
        // ones.
        Listing listing{.sitemap = &sitemap, .entries = {}};
        for (const auto& entry : *sitemap.hreflang)
            listing.entries.try_emplace(entry.url, &entry);
        listings.push_back(std::move(listing));
    }
    if (listings.empty())
        return {};

    std::vector<Finding> findings;
    for (const PageSnapshot& page : pages) {
        // A page without any hreflang is skipped even if a sitemap gives it alternates; the check
        // compares two declarations and doesn't ask for a missing one.
        if (!page.isSuccess() || page.hreflang.empty() || !pageHreflangComplete(page))
            continue;
        // Built once per page and reused for each sitemap, since the page side doesn't change
        // between listings.
        const auto pagePairs =
            hreflangPairs(page.hreflang, [&page](const HreflangAlternate& alternate) {
                return HreflangValue::resolvedTarget(alternate, page);
            });
        const EvidenceOrigin pageOrigin = htmlOrigin(page);
        for (const Listing& listing : listings) {
            // The lookup is an exact match on the page's URL, so an entry that spells the address
            // differently is not compared.
            const auto found = listing.entries.find(page.url);
            // A shortened list of alternates can't show what is absent, so it would produce false
            // "only on the page" pairs.
            if (found == listing.entries.end() || found->second->alternatesTruncated == true)
                continue;
            const auto sitemapPairs = hreflangPairs(found->second->alternates,
                                                    SitemapEntryEvidence::sitemapAlternateTarget);
            // Two one-way differences are needed. If the page has en to A and de to B, and the
            // sitemap has en to A and fr to C, one pair is only on the page and one only in the
            // sitemap. Order plays no part.
            const auto onlyOnPage = onlyIn(pagePairs, sitemapPairs);
            const auto onlyInSitemap = onlyIn(sitemapPairs, pagePairs);
            if (onlyOnPage.empty() && onlyInSitemap.empty())
                continue;
            const std::string& sitemapURL = listing.sitemap->url;
            // Counts pairs after repeats were removed, so the numbers in the sentence agree with
            // the records in the evidence.
            const auto pageCount = static_cast<std::int64_t>(pagePairs.size());
            std::string detail =
                "The page declares " +
                Text::countedText(pageCount, "hreflang alternate", "hreflang alternates") +
                " and " + sitemapURL + " gives it " +
                integerText(static_cast<std::int64_t>(sitemapPairs.size())) + "; " +
                integerText(static_cast<std::int64_t>(onlyOnPage.size())) + " only on the page, " +
                integerText(static_cast<std::int64_t>(onlyInSitemap.size())) +
                " only in the sitemap.";
            auto item = [](std::string key, std::string label, EvidenceRole role,
                           EvidenceOrigin origin, EvidenceValue value) {
                return EvidenceItem::make(std::move(key), std::move(label), role, origin,
                                          std::move(value));
            };
            std::vector<EvidenceItem> evidence{
                item("sitemap_url", "Sitemap URL", EvidenceRole::observed, EvidenceOrigin::sitemap,
                     EvidenceValue::url(sitemapURL)),
                item("page_hreflang", "hreflang on the page (HTML or Link header)",
                     EvidenceRole::observed, pageOrigin,
                     EvidenceValue::records(pairRecords(allOf(pagePairs), true))),
                item("sitemap_hreflang", "hreflang the sitemap gives this URL",
                     EvidenceRole::observed, EvidenceOrigin::sitemap,
                     EvidenceValue::records(pairRecords(allOf(sitemapPairs), false))),
                item("only_on_page", "Only on the page", EvidenceRole::measured, pageOrigin,
                     EvidenceValue::records(pairRecords(onlyOnPage, true))),
                item("only_in_sitemap", "Only in the sitemap", EvidenceRole::measured,
                     EvidenceOrigin::sitemap,
                     EvidenceValue::records(pairRecords(onlyInSitemap, false))),
            };
            // Filed under the page with the sitemap as subject, so a page listed differently in
            // two sitemaps gets one finding for each.
            findings.push_back(Finding::make(IssueCode::hreflangSitemapMismatch, page.url,
                                             sitemapURL, std::move(detail), std::nullopt,
                                             FindingEvidence{std::move(evidence)}));
        }
    }
    return findings;
}

std::optional<Finding> SiteAnalyzer::checkSitemapNotFound(const CrawlFacts& facts) const {
    if (!configuration().sitemapEntries || facts.sitemapEntries != true)
        return std::nullopt;
    // Only the outcome "unavailable" counts. A robots.txt that was read, or one with another
    // outcome, could have named a sitemap elsewhere.
    if (!facts.robotsTxt || facts.robotsTxt->outcome != RobotsTxtFact::Outcome::unavailable)
        return std::nullopt;
    // There must be exactly one recorded sitemap and none left unread; an unset unread count is
    // taken as none. This also makes front() below valid.
    if (facts.sitemaps.size() != 1 || (facts.unreadSitemapCount && *facts.unreadSitemapCount != 0))
        return std::nullopt;
    const SitemapFact& sitemap = facts.sitemaps.front();
    // Just 404 and 410 say that the file isn't there. A 500 or a missing response leaves open
    // whether a sitemap exists.
    if (sitemap.source != SitemapFact::Source::defaultLocation ||
        (sitemap.statusCode != 404 && sitemap.statusCode != 410))
        return std::nullopt;
    const RobotsTxtFact& robots = *facts.robotsTxt;
    std::vector<EvidenceItem> evidence{
        EvidenceItem::make("sitemap_url", "Sitemap URL", EvidenceRole::observed,
                           EvidenceOrigin::sitemap, EvidenceValue::url(sitemap.url)),
        EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(sitemap.statusCode)),
        EvidenceItem::make("robots_txt_url", "robots.txt", EvidenceRole::observed,
                           EvidenceOrigin::robotsTxt, EvidenceValue::url(robots.url)),
        EvidenceItem::make("robots_txt_status_code", "robots.txt HTTP status",
                           EvidenceRole::observed, EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(robots.statusCode)),
    };
    return entryFinding(IssueCode::sitemapNotFound, sitemap,
                        "robots.txt answered HTTP " + integerText(robots.statusCode) + " and " +
                            sitemap.url + " answered HTTP " + integerText(sitemap.statusCode) + ".",
                        std::move(evidence));
}

} // namespace vantorel
