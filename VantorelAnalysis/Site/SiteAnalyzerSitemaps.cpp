// The sitemap checks: sitemap files that failed to load or read, listed URLs
// that fail, redirect, are noindex or are blocked by robots.txt, and, when
// completeness is judged, oversized sitemaps, listed URLs outside a
// sitemap's scope, URLs in several sitemaps and indexable pages no covering
// sitemap lists.

#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/CrawlFacts/SitemapCoverage.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/Sitemaps/SitemapFailureSeverity.h>
#include <VantorelCore/Sitemaps/SitemapMembership.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

using Text::integerText;

// The sitemaps protocol's limits per file.
constexpr std::int64_t maxUncompressedBytes = SitemapFact::maxBytes;
// Serves as the limit shown in the evidence and also as the number of entries reported as used
// when a file goes past it.
constexpr std::int64_t maxEntries = SitemapFact::maxURLs;
// Listed URLs outside the scope that the evidence names.
constexpr std::size_t maxOutOfScopeRecords = 100;
// Listing sitemaps named in the multiple-sitemaps detail.
constexpr std::int64_t namedSitemaps = 3;

// The unit is left out for text, URLs, flags and status codes, and given for sizes and counts.
EvidenceItem item(std::string key, std::string label, EvidenceRole role, EvidenceOrigin origin,
                  EvidenceValue value, std::optional<EvidenceUnit> unit = std::nullopt) {
    return EvidenceItem::make(std::move(key), std::move(label), role, origin, std::move(value),
                              unit);
}

EvidenceItem sitemapURLItem(const SitemapFact& sitemap) {
    return item("sitemap_url", "Sitemap URL", EvidenceRole::observed, EvidenceOrigin::sitemap,
                EvidenceValue::url(sitemap.url));
}

// An unset flag is shown as not compressed.
EvidenceItem compressedItem(const SitemapFact& sitemap) {
    return item("compressed", "gzip-compressed", EvidenceRole::observed, EvidenceOrigin::sitemap,
                EvidenceValue::boolean(sitemap.compressed.value_or(false)));
}

EvidenceItem listedInItem(const std::vector<std::string>& listedIn) {
    return item("listed_in", "Listed in", EvidenceRole::observed, EvidenceOrigin::sitemap,
                EvidenceValue::urlList(listedIn));
}

// The second list is taken by value so that its items can be moved out without touching a list the
// caller still holds.
void append(std::vector<EvidenceItem>& items, std::vector<EvidenceItem> more) {
    items.insert(items.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
}

// The subject is empty for all findings built here. A severity is passed only for the file
// failures that SitemapFailureSeverity grades; the rest leave it unset.
Finding sitemapFinding(IssueCode code, std::string url, std::string detail,
                       std::vector<EvidenceItem> evidence,
                       std::optional<Severity> severity = std::nullopt) {
    return Finding::make(code, std::move(url), "", std::move(detail), std::nullopt,
                         FindingEvidence{std::move(evidence)}, severity);
}

// Unlike the entry checks in the sibling file, this doesn't ask for a known format.
bool isRead(const SitemapFact& sitemap) {
    return sitemap.isSuccess() && !sitemap.error && !sitemap.failure;
}

bool isFeed(const SitemapFact& sitemap) {
    using Format = SitemapFact::Format;
    // An unset format equals none of the three, so such a sitemap counts as no feed.
    return sitemap.format == Format::rss2 || sitemap.format == Format::atom1 ||
           sitemap.format == Format::atom03;
}

// --- Evidence of the sitemap files ------------------------------------------------

std::vector<EvidenceItem> unreachableEvidence(const SitemapFact& sitemap, const CrawlFacts& facts,
                                              const URL& startURL) {
    // Status code 0 stands for no HTTP response, and the origin of the items below follows from
    // that.
    const bool answered = sitemap.statusCode != 0;
    std::vector<EvidenceItem> items;
    items.push_back(sitemapURLItem(sitemap));
    items.push_back(item("response_received", "An HTTP response came", EvidenceRole::observed,
                         answered ? EvidenceOrigin::httpResponse : EvidenceOrigin::transport,
                         EvidenceValue::boolean(answered)));
    if (answered) {
        items.push_back(item("status_code", "HTTP status of the sitemap", EvidenceRole::observed,
                             EvidenceOrigin::httpResponse,
                             EvidenceValue::integer(sitemap.statusCode)));
    }
    // An error recorded beside a status is attributed to the redirect chain, one without any
    // response to the transport. Both the status and the error can appear together.
    if (sitemap.error) {
        items.push_back(item("fetch_error", "Error the request recorded", EvidenceRole::observed,
                             answered ? EvidenceOrigin::redirectChain : EvidenceOrigin::transport,
                             EvidenceValue::text(*sitemap.error)));
    }
    append(items, SiteAnalyzer::sitemapDiscoveryItems(sitemap, facts, startURL));
    return items;
}

std::vector<EvidenceItem> tooLargeEvidence(const SitemapFact& sitemap, const CrawlFacts& facts,
                                           const URL& startURL) {
    const bool compressed = sitemap.compressed.value_or(false);
    // For a compressed file byteCount is the size of the transfer and the unpacked size is a
    // separate field; for a plain file byteCount is already the uncompressed size. Mixing them up
    // would set gzip bytes against the uncompressed limit.
    const auto uncompressed = compressed ? sitemap.uncompressedByteCount : sitemap.byteCount;
    std::vector<EvidenceItem> items;
    items.push_back(sitemapURLItem(sitemap));
    items.push_back(item("max_uncompressed_bytes", "Sitemap size limit (uncompressed)",
                         EvidenceRole::threshold, EvidenceOrigin::sitemap,
                         EvidenceValue::integer(maxUncompressedBytes), EvidenceUnit::bytes));
    items.push_back(compressedItem(sitemap));
    if (uncompressed) {
        items.push_back(item("uncompressed_bytes_read", "Uncompressed bytes read before stopping",
                             EvidenceRole::measured, EvidenceOrigin::sitemap,
                             EvidenceValue::integer(*uncompressed), EvidenceUnit::bytes));
    }
    // Added only for compressed files, because for a plain file the same number already stands
    // above as the uncompressed size.
    if (compressed && sitemap.byteCount) {
        items.push_back(item("compressed_bytes_read", "Compressed bytes read",
                             EvidenceRole::measured, EvidenceOrigin::httpResponse,
                             EvidenceValue::integer(*sitemap.byteCount), EvidenceUnit::bytes));
    }
    // Tells which of the two sizes stopped the read. A gzip file whose unpacked size is unknown or
    // below the limit must have stopped on the transfer; one that reached the limit stopped on the
    // unpacked size. A plain file always gives "uncompressed_size".
    const bool transferTooLarge =
        compressed &&
        (!sitemap.uncompressedByteCount || *sitemap.uncompressedByteCount < maxUncompressedBytes);
    items.push_back(
        item("limit_exceeded_by", "What went past the limit", EvidenceRole::measured,
             EvidenceOrigin::sitemap,
             EvidenceValue::text(transferTooLarge ? "compressed_transfer" : "uncompressed_size")));
    append(items, SiteAnalyzer::sitemapDiscoveryItems(sitemap, facts, startURL));
    return items;
}

std::vector<EvidenceItem> unsupportedFormatEvidence(const SitemapFact& sitemap,
                                                    const CrawlFacts& facts, const URL& startURL) {
    std::vector<EvidenceItem> items;
    items.push_back(sitemapURLItem(sitemap));
    items.push_back(item("detected_format", "What the content looks like", EvidenceRole::observed,
                         EvidenceOrigin::sitemap,
                         EvidenceValue::text(sitemap.detectedFormat.value_or("unknown"))));
    items.push_back(item("format_detail", "Seen in the content", EvidenceRole::observed,
                         EvidenceOrigin::sitemap,
                         EvidenceValue::text(sitemap.formatDetail.value_or(""))));
    items.push_back(compressedItem(sitemap));
    if (sitemap.contentType) {
        items.push_back(item("content_type", "Content-Type header", EvidenceRole::observed,
                             EvidenceOrigin::httpHeader,
                             EvidenceValue::text(*sitemap.contentType)));
    }
    append(items, SiteAnalyzer::sitemapDiscoveryItems(sitemap, facts, startURL));
    return items;
}

// Takes the error as a separate argument because the caller has already checked that the sitemap
// has one.
std::vector<EvidenceItem> invalidEvidence(const SitemapFact& sitemap, const std::string& error,
                                          const CrawlFacts& facts, const URL& startURL) {
    std::vector<EvidenceItem> items;
    items.push_back(sitemapURLItem(sitemap));
    items.push_back(item("parse_error", "Why it couldn't be read", EvidenceRole::observed,
                         EvidenceOrigin::sitemap, EvidenceValue::text(error)));
    append(items, SiteAnalyzer::sitemapDiscoveryItems(sitemap, facts, startURL));
    return items;
}

std::vector<EvidenceItem> tooManyURLsEvidence(const SitemapFact& sitemap, const CrawlFacts& facts,
                                              const URL& startURL) {
    // All numbers here are counts of items, so the unit and origin are fixed. The role defaults to
    // measured, and the limit alone overrides it.
    const auto measured = [](std::string key, std::string label, std::int64_t value,
                             EvidenceRole role = EvidenceRole::measured) {
        return item(std::move(key), std::move(label), role, EvidenceOrigin::sitemap,
                    EvidenceValue::integer(value), EvidenceUnit::items);
    };
    const std::string format =
        sitemap.format ? std::string(rawValue(*sitemap.format)) : std::string("unknown");
    // An index lists sitemaps and everything else lists page URLs, and the same entry limit is
    // applied to both.
    const bool isIndex = sitemap.format == SitemapFact::Format::xmlSitemapIndex;
    std::vector<EvidenceItem> items;
    items.push_back(sitemapURLItem(sitemap));
    items.push_back(item("sitemap_format", "Format", EvidenceRole::observed,
                         EvidenceOrigin::sitemap, EvidenceValue::text(format)));
    items.push_back(item("entry_kind", "Entries are", EvidenceRole::observed,
                         EvidenceOrigin::sitemap,
                         EvidenceValue::text(isIndex ? "sitemaps" : "urls")));
    items.push_back(measured("entry_count", "Entries in the file", sitemap.entryCount.value_or(0)));
    items.push_back(measured("max_entries", "Most entries a sitemap may have", maxEntries,
                             EvidenceRole::threshold));
    // Equals the limit because this evidence is built only for a sitemap that went past it.
    items.push_back(measured("entries_used", "Entries the scan used", maxEntries));
    items.push_back(compressedItem(sitemap));
    append(items, SiteAnalyzer::sitemapDiscoveryItems(sitemap, facts, startURL));
    return items;
}

// The detail sentence and the evidence both use this, so they show a scope in the same form.
std::string scopePrefix(const SitemapScope& scope) {
    return scope.origin + scope.pathPrefix;
}

std::vector<EvidenceItem> outOfScopeEvidence(
    const SitemapFact& sitemap, const std::vector<SitemapCoverage::ListedViolation>& violations,
    const std::vector<SitemapScope>& scopes, const CrawlFacts& facts, const URL& startURL) {
    // A sitemap can have more than one scope. Each is recorded with its basis, so a reader can see
    // why those URLs are allowed.
    std::vector<EvidenceRecord> scopeRecords;
    for (const auto& scope : scopes) {
        scopeRecords.push_back(
            {{"prefix", EvidenceScalar::text(scopePrefix(scope))},
             {"basis", EvidenceScalar::text(std::string(rawValue(scope.basis)))}});
    }
    std::vector<EvidenceRecord> urlRecords;
    // Caps the records but not the count. With 250 violations, 100 are listed, out_of_scope_count
    // says 250 and the capped item says 100.
    const std::size_t kept = std::min(maxOutOfScopeRecords, violations.size());
    for (std::size_t i = 0; i < kept; ++i) {
        urlRecords.push_back(
            {{"url", EvidenceScalar::text(violations[i].url)},
             {"differs", EvidenceScalar::text(std::string(rawValue(violations[i].violation)))}});
    }
    std::vector<EvidenceItem> items;
    items.push_back(sitemapURLItem(sitemap));
    items.push_back(item("sitemap_scopes", "URLs this sitemap may list", EvidenceRole::reference,
                         EvidenceOrigin::sitemap, EvidenceValue::records(std::move(scopeRecords))));
    items.push_back(item("out_of_scope_urls", "Listed URLs outside it", EvidenceRole::observed,
                         EvidenceOrigin::sitemap, EvidenceValue::records(std::move(urlRecords))));
    items.push_back(item("out_of_scope_count", "Listed URLs outside it", EvidenceRole::measured,
                         EvidenceOrigin::sitemap,
                         EvidenceValue::integer(static_cast<std::int64_t>(violations.size())),
                         EvidenceUnit::items));
    items.push_back(item("listed_url_count", "URLs checked", EvidenceRole::measured,
                         EvidenceOrigin::sitemap,
                         EvidenceValue::integer(static_cast<std::int64_t>(sitemap.urls.size())),
                         EvidenceUnit::items));
    // Exactly 100 violations fit completely, so the note about the cap appears from 101 on.
    if (violations.size() > maxOutOfScopeRecords) {
        items.push_back(
            item("out_of_scope_urls_capped", "Only the first URLs are listed",
                 EvidenceRole::measured, EvidenceOrigin::sitemap,
                 EvidenceValue::integer(static_cast<std::int64_t>(maxOutOfScopeRecords)),
                 EvidenceUnit::items));
    }
    append(items, SiteAnalyzer::sitemapDiscoveryItems(sitemap, facts, startURL));
    return items;
}

// --- Evidence of the listed URLs ------------------------------------------------------

std::vector<EvidenceItem> listedURLErrorEvidence(const PageSnapshot& page,
                                                 const std::vector<std::string>& listedIn) {
    // Status code 0 means that no response came, so the final URL is then the last address tried
    // and is attributed to the transport.
    const bool answered = page.statusCode != 0;
    std::vector<EvidenceItem> items;
    items.push_back(listedInItem(listedIn));
    append(items, HTTPEvidence::responseItems(page.statusCode, "HTTP status",
                                              page.effectiveTransportFailure(), page.fetchError));
    items.push_back(item("final_url", "URL of the final response", EvidenceRole::observed,
                         answered ? EvidenceOrigin::httpResponse : EvidenceOrigin::transport,
                         EvidenceValue::url(page.finalURL)));
    // Added for every listed URL error, because the same evidence serves redirects, error statuses
    // and pages that did not load.
    items.push_back(HTTPEvidence::redirectChainItem(page));
    return items;
}

// The count repeats the length of the list as a measured value, feeds included.
std::vector<EvidenceItem> multipleSitemapsEvidence(const std::vector<std::string>& listedIn) {
    return {listedInItem(listedIn),
            item("sitemap_count", "Sitemaps listing it", EvidenceRole::measured,
                 EvidenceOrigin::sitemap,
                 EvidenceValue::integer(static_cast<std::int64_t>(listedIn.size())),
                 EvidenceUnit::items)};
}

std::vector<EvidenceItem>
notInSitemapEvidence(const PageSnapshot& page, const std::vector<const SitemapFact*>& checked,
                     const std::vector<InternalLinkGraph::Discovery>& discovery) {
    std::vector<std::string> kinds;
    for (const auto kind : discovery)
        kinds.emplace_back(rawValue(kind));
    std::vector<std::string> checkedURLs;
    // A plain sum over the covering sitemaps, so a URL that two of them list is counted twice.
    std::int64_t listed = 0;
    for (const SitemapFact* sitemap : checked) {
        checkedURLs.push_back(sitemap->url);
        listed += static_cast<std::int64_t>(sitemap->urls.size());
    }
    return {
        item("discovered_via", "How the scan found it", EvidenceRole::observed,
             EvidenceOrigin::linkGraph, EvidenceValue::textList(std::move(kinds))),
        item("status_code", "HTTP status", EvidenceRole::observed, EvidenceOrigin::httpResponse,
             EvidenceValue::integer(page.statusCode)),
        item("checked_sitemaps", "Sitemaps covering it that were read", EvidenceRole::observed,
             EvidenceOrigin::sitemap, EvidenceValue::urlList(std::move(checkedURLs))),
        item("checked_url_count", "URLs those sitemaps list", EvidenceRole::measured,
             EvidenceOrigin::sitemap, EvidenceValue::integer(listed), EvidenceUnit::items),
    };
}

// --- The checks ---------------------------------------------------------------------------

std::optional<Finding> sitemapFileFinding(const SitemapFact& sitemap, const CrawlFacts& facts,
                                          const URL& startURL, bool completeness) {
    // Loading is judged before reading: a file that wasn't fetched successfully gets the
    // unreachable finding even if it also has an error text, and the failure kinds below apply to
    // fetched files only.
    if (!sitemap.isSuccess()) {
        // A guessed default location that does not answer is not reported here.
        if (sitemap.source == SitemapFact::Source::defaultLocation)
            return std::nullopt;
        // Prefers the status, then the recorded error, then a fixed phrase: "HTTP 503", the
        // error's text, or "no response".
        const std::string detail = sitemap.statusCode != 0
                                       ? "HTTP " + integerText(sitemap.statusCode)
                                       : sitemap.error.value_or("no response");
        return sitemapFinding(IssueCode::sitemapUnreachable, sitemap.url, detail,
                              unreachableEvidence(sitemap, facts, startURL));
    }
    // Fetched and without an error text means nothing to report about the file itself.
    if (!sitemap.error)
        return std::nullopt;
    const std::string& error = *sitemap.error;
    // This kind and the next need the completeness setting. With it off, both fall through to the
    // general invalid finding, so the failure is still reported under another code.
    if (completeness && sitemap.failure == SitemapFact::Failure::tooLarge) {
        return sitemapFinding(IssueCode::sitemapTooLarge, sitemap.url, error,
                              tooLargeEvidence(sitemap, facts, startURL));
    }
    if (completeness && sitemap.failure == SitemapFact::Failure::unsupportedFormat) {
        return sitemapFinding(
            IssueCode::sitemapUnsupportedFormat, sitemap.url, error,
            unsupportedFormatEvidence(sitemap, facts, startURL),
            SitemapFailureSeverity::severity(sitemap.detectedFormat, sitemap.formatDetail));
    }
    // Takes what no branch above claimed. The severity is derived from the sitemap and the error
    // text, where the unsupported format branch derives it from the detected format.
    return sitemapFinding(IssueCode::sitemapInvalid, sitemap.url, error,
                          invalidEvidence(sitemap, error, facts, startURL),
                          SitemapFailureSeverity::severity(sitemap, error));
}

// Reports at most one problem per page, in the order redirect, noindex, then error. The list must
// not be empty, since front() is called at once; checkSitemaps skips pages that no sitemap lists.
std::optional<Finding> listedPageFinding(const PageSnapshot& page,
                                         const std::vector<std::string>& listedIn) {
    const std::string prefix = "Listed in " + listedIn.front() + " but ";
    // Redirects come first because the listed URL itself is what is judged. A redirect that ends
    // on a working page, or on a noindex one, is still reported as a redirect.
    if (!page.redirects.empty()) {
        return sitemapFinding(IssueCode::sitemapURLError, page.url,
                              prefix + "redirects to " + page.finalURL + ".",
                              listedURLErrorEvidence(page, listedIn));
    }
    // 429 is grouped with success, so a server that limited the scan's requests doesn't make the
    // listed URL an error. Such a page can still be reported for noindex if its answer was HTML.
    if (page.isSuccess() || page.statusCode == 429) {
        // The noindex test covers all versions of the page that were seen, so a rule in one of
        // them is enough.
        if (!page.isHTML() || !page.isNoindexInAnyVersion())
            return std::nullopt;
        auto statements = CanonicalEvidence::noindexStatementRecords(page);
        return sitemapFinding(
            IssueCode::sitemapURLNoindex, page.url, prefix + "marked noindex.",
            {listedInItem(listedIn),
             item("robots_statements", "noindex rules", EvidenceRole::observed, statements.origin,
                  EvidenceValue::records(std::move(statements.records)))});
    }
    // Reached with no redirect and no success, so a status here is an error answer and 0 means
    // that nothing came back.
    const std::string outcome = page.statusCode != 0 ? "returns " + httpStatusText(page.statusCode)
                                                     : std::string("does not load");
    return sitemapFinding(IssueCode::sitemapURLError, page.url, prefix + outcome + ".",
                          listedURLErrorEvidence(page, listedIn));
}

} // namespace

std::vector<EvidenceItem> SiteAnalyzer::sitemapDiscoveryItems(const SitemapFact& sitemap,
                                                              const CrawlFacts& facts,
                                                              const URL& startURL) {
    std::vector<EvidenceItem> items;
    items.push_back(item("discovered_via", "How the scan found it", EvidenceRole::observed,
                         EvidenceOrigin::sitemap,
                         EvidenceValue::text(std::string(rawValue(sitemap.source)))));

    const auto& robots = facts.robotsTxt;
    // The Sitemap lines exist only after robots.txt was parsed, so all three conditions must hold
    // before the rules are read.
    if (robots && robots->outcome == RobotsTxtFact::Outcome::parsed && robots->rules) {
        const bool declared =
            std::any_of(robots->rules->sitemaps.begin(), robots->rules->sitemaps.end(),
                        [&](const std::string& line) {
                            // A line is resolved against the start URL before the comparison, so a
                            // relative one can match as well. A line that doesn't resolve is no
                            // match, and the comparison is on the exact text of the URL.
                            const auto resolved = SiteURL::resolve(line, startURL);
                            return resolved && resolved->absoluteString() == sitemap.url;
                        });
        if (declared) {
            items.push_back(item("declared_in", "Declared by a Sitemap line in",
                                 EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                                 EvidenceValue::url(robots->url)));
        }
    }

    std::vector<std::string> indexes;
    // Goes through all recorded sitemaps instead of relying on the source, since a sitemap found
    // in one way can also be listed by indexes.
    for (const SitemapFact& index : facts.sitemaps) {
        const bool lists = std::find(index.childSitemaps.begin(), index.childSitemaps.end(),
                                     sitemap.url) != index.childSitemaps.end();
        // An index recorded twice under one URL is named once, and the indexes keep the order of
        // the facts.
        if (lists && std::find(indexes.begin(), indexes.end(), index.url) == indexes.end())
            indexes.push_back(index.url);
    }
    if (!indexes.empty()) {
        items.push_back(item("listed_in_indexes", "Listed in sitemap indexes",
                             EvidenceRole::observed, EvidenceOrigin::sitemap,
                             EvidenceValue::urlList(std::move(indexes))));
    }
    return items;
}

// Findings come in three runs: the files themselves, then the scanned pages that sitemaps list,
// then listed URLs that robots.txt blocks.
std::vector<Finding> SiteAnalyzer::checkSitemaps(const CrawlFacts& facts,
                                                 const std::vector<PageSnapshot>& pages,
                                                 const URL& startURL) const {
    // Affects only which code a failed file gets; the checks of listed URLs below run either way.
    const bool completeness = configuration().sitemapCompleteness;
    std::vector<Finding> findings;
    for (const SitemapFact& sitemap : facts.sitemaps) {
        if (auto found = sitemapFileFinding(sitemap, facts, startURL, completeness))
            findings.push_back(std::move(*found));
    }

    const SitemapMembership membership(facts.sitemaps);
    // With no listed URLs neither loop below could find anything. The findings about the files are
    // still returned.
    if (membership.listing.empty())
        return findings;
    for (const PageSnapshot& page : pages) {
        const auto& listedIn = membership.sitemaps(page.url);
        // Pages that no sitemap lists are not judged here, and listedPageFinding relies on getting
        // a list with at least one entry.
        if (listedIn.empty())
            continue;
        if (auto found = listedPageFinding(page, listedIn))
            findings.push_back(std::move(*found));
    }
    // Blocked URLs come from their own list in the facts, apart from the pages, so they need this
    // second loop to be matched with the sitemaps.
    for (const std::string& url : facts.blockedByRobots) {
        const auto& listedIn = membership.sitemaps(url);
        if (listedIn.empty())
            continue;
        findings.push_back(sitemapFinding(
            IssueCode::sitemapURLBlocked, url,
            "Listed in " + listedIn.front() + " but disallowed by robots.txt.",
            {listedInItem(listedIn),
             item("robots_verdicts", "robots.txt verdicts (Vantorel, Googlebot, Bingbot)",
                  EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                  EvidenceValue::records(robotsVerdictRecords(facts, url, true)))}));
    }
    return findings;
}

std::vector<Finding> SiteAnalyzer::checkSitemapCoverage(const CrawlFacts& facts,
                                                        const std::vector<PageSnapshot>& pages,
                                                        const URL& startURL,
                                                        CrawlScope scope) const {
    // The whole method belongs to the completeness setting, unlike checkSitemaps, which runs
    // partly without it.
    if (!configuration().sitemapCompleteness)
        return {};
    const SitemapCoverage coverage(facts);
    std::vector<Finding> findings;

    // Read sitemaps: too many entries, then listed URLs outside their scope.
    for (const SitemapFact& sitemap : facts.sitemaps) {
        // An unread file has no dependable entries, and checkSitemaps already deals with its
        // failure.
        if (!isRead(sitemap))
            continue;
        // The entry count is dereferenced without a test, which relies on exceedsURLLimit() being
        // true only when a count is recorded. The sitemap then goes on to the scope check, so it
        // can get both findings.
        if (sitemap.exceedsURLLimit()) {
            findings.push_back(sitemapFinding(IssueCode::sitemapTooManyURLs, sitemap.url,
                                              "Lists " + integerText(*sitemap.entryCount) +
                                                  " entries; at most " + integerText(maxEntries) +
                                                  " are allowed, and only the first " +
                                                  integerText(maxEntries) + " were used.",
                                              tooManyURLsEvidence(sitemap, facts, startURL)));
        }
        // Holds every violation, not just the first hundred; the evidence applies the cap.
        const auto violations = coverage.violations(sitemap);
        if (violations.empty())
            continue;
        const auto scopes = coverage.scopes(sitemap.url);
        std::vector<std::string> prefixes;
        for (const auto& sitemapScope : scopes)
            prefixes.push_back(scopePrefix(sitemapScope));
        // Names the first URL and what differs, then counts the others. Five violations and two
        // scopes read: Lists U (… differs) and 4 more, outside P and Q.
        std::string detail = "Lists " + violations.front().url + " (" +
                             std::string(rawValue(violations.front().violation)) + " differs)";
        if (violations.size() > 1)
            detail +=
                " and " + integerText(static_cast<std::int64_t>(violations.size() - 1)) + " more";
        detail += ", outside " + joinedText(prefixes, " and ") + ".";
        findings.push_back(
            sitemapFinding(IssueCode::sitemapURLOutOfScope, sitemap.url, std::move(detail),
                           outOfScopeEvidence(sitemap, violations, scopes, facts, startURL)));
    }

    // URLs in more than one sitemap of a kind: a URL in an XML sitemap and in
    // a feed is listed as it should be.
    const SitemapMembership membership(facts.sitemaps);
    // The keys are views of the URLs in the facts, which outlive the map. If a URL is recorded
    // twice, the later sitemap decides whether it counts as a feed.
    std::unordered_map<std::string_view, bool> feeds;
    for (const SitemapFact& sitemap : facts.sitemaps)
        feeds[sitemap.url] = isFeed(sitemap);
    for (const PageSnapshot& page : pages) {
        const auto& listedIn = membership.sitemaps(page.url);
        std::int64_t feedCount = 0;
        std::int64_t otherCount = 0;
        for (const auto& sitemapURL : listedIn) {
            // A listing URL missing from the map counts as an ordinary sitemap, so the lookup
            // can't fail.
            const auto found = feeds.find(sitemapURL);
            (found != feeds.end() && found->second ? feedCount : otherCount) += 1;
        }
        // Each kind is counted by itself. One XML sitemap and one feed give 1 and 1 and pass; two
        // XML sitemaps and one feed give 2 and 1 and are reported, and the detail then names all
        // three.
        if (feedCount <= 1 && otherCount <= 1)
            continue;
        findings.push_back(
            sitemapFinding(IssueCode::sitemapURLInMultipleSitemaps, page.url,
                           "Listed in " + integerText(static_cast<std::int64_t>(listedIn.size())) +
                               " sitemaps: " + Text::joinedWithRest(listedIn, namedSitemaps) + ".",
                           multipleSitemapsEvidence(listedIn)));
    }

    // Indexable pages that no read sitemap covering them lists. When the
    // crawl left unread sitemaps it did not even record, coverage can't be
    // judged.
    if (coverage.unreadSitemapsOmitted())
        return findings;
    // Left empty until a page needs it, so a site whose pages are all listed never pays for the
    // graph. It is then kept for the remaining pages.
    std::optional<InternalLinkGraph> graph;
    for (const PageSnapshot& page : pages) {
        // Only HTML pages that can be indexed and that no sitemap lists go on. Membership is
        // tested against all sitemaps, so a page listed by one that doesn't cover it is not
        // reported as missing.
        if (!page.isHTML() || !PageIndexability::forPage(page).isIndexable() ||
            !membership.sitemaps(page.url).empty())
            continue;
        const auto covering = coverage.readSitemaps(page.url);
        // Without a covering sitemap that was read there is nothing the page is missing from. If
        // an unread one covers it, that file might list the page, so no claim is made.
        if (covering.empty() || !coverage.unreadSitemaps(page.url).empty())
            continue;
        if (!graph) {
            graph.emplace(InternalLinkGraph::borrowing(pages, startURL, scope, facts.sitemaps,
                                                       facts.hreflangCluster.value_or(false)));
        }
        const auto count = static_cast<std::int64_t>(covering.size());
        // The count in the sentence is that of the covering sitemaps read, the same ones the
        // evidence names, so the reader can check each of them.
        findings.push_back(sitemapFinding(
            IssueCode::indexablePageNotInSitemap, page.url,
            "Indexable, but none of the " + Text::countedText(count, "sitemap", "sitemaps") +
                " covering it lists it.",
            notInSitemapEvidence(page, covering, graph->discovery(page.url))));
    }
    return findings;
}

} // namespace vantorel
