// Requests that went wrong: origins whose requests got no HTTP response, and
// origins that answer a made-up URL with a normal page.

#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <array>
#include <map>

namespace vantorel {

namespace {

// A probe's title is quoted by this many characters.
constexpr std::int64_t quotedTitleLength = 120;

std::string number(std::int64_t value) {
    return Text::integerText(value);
}

// scheme://host/, or scheme://host:port/ when the URL names a port (also a
// default one); nothing without a scheme or host.
std::optional<std::string> originKey(const URL& url) {
    if (!url.host() || url.host()->empty())
        return std::nullopt;
    std::string key = Text::asciiLowercased(url.scheme()) + "://";
    const std::string host = Text::asciiLowercased(*url.host());
    // The brackets keep the colons inside an IPv6 address apart from the colon that precedes the
    // port.
    key += url.hostIsIPv6Literal() ? "[" + host + "]" : host;
    if (url.port())
        key += ":" + number(*url.port());
    return key + "/";
}

// The kind of a request without a response: the recorded one, else the one
// its error text names, else other.
TransportFailure failureKind(const std::optional<TransportFailure>& recorded,
                             const std::optional<std::string>& fetchError) {
    if (recorded)
        return *recorded;
    // The view points into fetchError, which belongs to the caller and outlives this call. An
    // absent error text is passed on as nullopt, not as an empty string.
    const auto fromMessage = transportFailureFromMessage(
        fetchError ? std::optional<std::string_view>(*fetchError) : std::nullopt);
    return fromMessage.value_or(TransportFailure::other);
}

// Sorts requests by origin into answered and failed ones. checkNetworkFailures calls add() once
// for each page and robots.txt file and reads origins() when all are in, because the reporting
// rule needs the final count of answered requests.
class FailureGathering {
public:
    FailureGathering(const URL& startURL, CrawlScope scope)
        : m_startURL(startURL)
        , m_scope(scope) {}

    // The status code decides what a request counts as: 0 is a failure, a positive code is an
    // answer (404 and 500 too, since a response did arrive), and a negative one is left out of
    // both counts. URLs that don't parse, lie outside the crawl scope or have no origin key are
    // dropped as well.
    void add(const std::string& url, std::int64_t statusCode,
             const std::optional<TransportFailure>& recorded,
             const std::optional<std::string>& fetchError, std::string_view request) {
        if (statusCode < 0)
            return;
        const auto parsed = URL::parse(url);
        if (!parsed || !contains(m_scope, *parsed, m_startURL))
            return;
        const auto key = originKey(*parsed);
        if (!key)
            return;
        // The first request to an origin creates its entry, so origins that only answered are in
        // the map too. They give no findings, because originFindings finds no failures to select
        // there.
        SiteAnalyzer::Origin& origin = m_origins[*key];
        if (statusCode > 0) {
            ++origin.answered;
            return;
        }
        const TransportFailure kind = failureKind(recorded, fetchError);
        // failures and records must grow together: originFindings reads both with the same index,
        // so an entry added to just one of them would pair a URL with another request's record.
        origin.failures.emplace_back(url, kind);
        // Without an error text the record carries the general message of the failure's kind, so
        // message is filled in either way.
        origin.records.push_back(
            {.url = url,
             .kind = kind,
             .message = fetchError.value_or(std::string(transportFailureMessage(kind))),
             .request = std::string(request)});
    }

    // By origin key, ascending.
    const std::map<std::string, SiteAnalyzer::Origin>& origins() const { return m_origins; }

private:
    // Held by reference, so the URL passed to the constructor must outlive this object.
    // checkNetworkFailures meets this with a local object and its own startURL parameter.
    const URL& m_startURL;
    CrawlScope m_scope;
    std::map<std::string, SiteAnalyzer::Origin> m_origins;
};

// "3 of 5 requests failed without an HTTP response: 2 × Timed out. 1 ×
// Connection refused. (a, b, c). 2 other requests to this origin got an HTTP
// response, so the failures are intermittent."
std::string failureDetail(const std::vector<std::pair<std::string, TransportFailure>>& selected,
                          std::int64_t answered, std::int64_t total) {
    // One counter per kind, indexed by the enum's numeric value. This needs the values to run from
    // 0 without gaps, or the index would leave the array.
    std::array<std::int64_t, allCases<TransportFailure>().size()> counts{};
    for (const auto& [url, kind] : selected)
        ++counts[static_cast<std::size_t>(kind)];
    std::string phrases;
    // Phrases follow the order of the enum's cases, not the size of the counts, so the same
    // failures give the same text whatever order they were crawled in. Kinds that didn't occur are
    // skipped.
    for (const TransportFailure kind : allCases<TransportFailure>()) {
        const std::int64_t count = counts[static_cast<std::size_t>(kind)];
        if (count == 0)
            continue;
        if (!phrases.empty())
            phrases += ' ';
        phrases += number(count) + " \u00D7 " + std::string(transportFailureMessage(kind));
    }
    // At most the first three URLs are named. The full count k goes to joinedWithRest beside them,
    // because the shortened list no longer shows how many failures there were.
    std::vector<std::string> examples;
    for (std::size_t i = 0; i < selected.size() && i < 3; ++i)
        examples.push_back(selected[i].first);
    const auto k = static_cast<std::int64_t>(selected.size());
    const std::string closing =
        answered > 0 ? number(answered) + " other request" + (answered == 1 ? "" : "s") +
                           " to this origin got an HTTP response, so the failures are "
                           "intermittent."
                     : "No request to this origin got an HTTP response.";
    return number(k) + " of " + number(total) +
           " requests failed without an HTTP response: " + phrases + " (" +
           Text::joinedWithRest(examples, 3, k) + "). " + closing;
}

// One row of the reporting table: the issue and the failure kinds that are counted together for
// it.
struct Selection {
    IssueCode code;
    std::vector<TransportFailure> kinds;
    // When true, a single failure is reported only if the origin answered nothing; when false, one
    // failure is enough.
    bool needsTwoUnlessNothingAnswered = false;
};

// Built on the first call and shared afterwards. TransportFailure::other is in no row, so such a
// failure raises the origin's total but leads to no finding by itself.
const std::vector<Selection>& selections() {
    static const std::vector<Selection> table{
        {IssueCode::siteTLSError,
         {TransportFailure::tlsCertificateDate, TransportFailure::tlsCertificateUntrusted,
          TransportFailure::tlsHandshake},
         false},
        {IssueCode::siteDNSFailure, {TransportFailure::dns}, true},
        {IssueCode::siteNetworkErrors,
         {TransportFailure::timeout, TransportFailure::connectionRefused,
          TransportFailure::connectionLost},
         true},
    };
    return table;
}

// Applies each row of selections() to one origin, so an origin can get up to one finding per row,
// in the table's order.
std::vector<Finding> originFindings(const std::string& key, const SiteAnalyzer::Origin& origin) {
    // The total covers failures of all kinds plus the answers, not just the kinds of one row. With
    // 2 timeouts, 1 DNS failure and 3 answers, the network finding says "2 of 6".
    const auto total = static_cast<std::int64_t>(origin.failures.size()) + origin.answered;
    std::vector<Finding> findings;
    for (const Selection& selection : selections()) {
        const auto selects = [&](TransportFailure kind) {
            return std::find(selection.kinds.begin(), selection.kinds.end(), kind) !=
                   selection.kinds.end();
        };
        std::vector<std::pair<std::string, TransportFailure>> selected;
        std::vector<HTTPEvidence::TransportFailureRecord> records;
        for (std::size_t i = 0; i < origin.failures.size(); ++i) {
            if (!selects(origin.failures[i].second))
                continue;
            selected.push_back(origin.failures[i]);
            records.push_back(origin.records[i]);
        }
        // One failure among answered requests may be chance; a TLS failure never is.
        const bool reported =
            selection.needsTwoUnlessNothingAnswered
                ? selected.size() >= 2 || (selected.size() == 1 && origin.answered == 0)
                : !selected.empty();
        // Kinds in one row add up: a timeout and a lost connection make two network failures and
        // are reported even beside answers. A timeout and a DNS failure belong to different rows,
        // so next to an answered request neither is reported, while without any answer both are.
        if (!reported)
            continue;
        findings.push_back(Finding::make(
            selection.code, key, "", failureDetail(selected, origin.answered, total), std::nullopt,
            FindingEvidence{
                HTTPEvidence::originFailureItems(std::move(records), origin.answered, total)}));
    }
    return findings;
}

// The first sentence says what the made-up URL got, the second what the
// answer holds.
std::optional<Finding> missingPageFinding(const MissingPageProbe& probe) {
    // The probe's outcome decides whether there is a finding; the status code is quoted in the
    // text but not tested here. Both conditions are needed, since the response is dereferenced
    // next.
    if (probe.outcome != MissingPageProbe::Outcome::success || !probe.response)
        return std::nullopt;
    const PageSnapshot& page = *probe.response;

    std::string detail = "Requested " + probe.url +
                         ", a made-up URL no page on the site has, and got " +
                         httpStatusText(page.statusCode);
    if (!page.redirects.empty()) {
        std::string hops;
        // Every hop ends with an arrow and the final URL closes the chain. One 302 hop from /x to
        // /home reads "(302 /x → /home)", with full URLs in place of the paths.
        for (const auto& hop : page.redirects)
            hops += number(hop.statusCode) + " " + hop.url + " \u2192 ";
        detail += " after redirects (" + hops + page.finalURL + ")";
    }
    detail += ".";

    // A response without a content type gets no second sentence, since nothing is known about what
    // it holds.
    if (page.contentType) {
        if (!page.isHTML()) {
            detail += " The response is " + *page.contentType + ".";
        } else {
            // Title and text length are each optional. If both are missing, parts stays empty and
            // the sentence is left out instead of ending after "The response has".
            std::vector<std::string> parts;
            if (page.title)
                parts.push_back("title \"" + Text::cutWithinLimit(*page.title, quotedTitleLength) +
                                "\"");
            if (page.textLength)
                parts.push_back(Text::countedText(*page.textLength, "character", "characters") +
                                " of visible text");
            if (!parts.empty()) {
                detail += " The response has " + Text::joinedWithRest(parts, 2) + " (" +
                          (page.wasRendered() ? "after rendering" : "served HTML") + ").";
            }
        }
    }
    return Finding::make(IssueCode::siteMissingPagesReturn200, probe.origin, "", std::move(detail),
                         std::nullopt,
                         FindingEvidence{HTTPEvidence::missingPageProbeItems(probe, page)});
}

} // namespace

// Turns each probe into at most one finding, in probe order. A crawl that recorded no probe list
// gives the same empty result as one whose probes found nothing.
std::vector<Finding> SiteAnalyzer::checkMissingPages(const CrawlFacts& facts) const {
    std::vector<Finding> findings;
    if (!facts.missingPageProbes)
        return findings;
    for (const MissingPageProbe& probe : *facts.missingPageProbes) {
        if (auto finding = missingPageFinding(probe))
            findings.push_back(std::move(*finding));
    }
    return findings;
}

// Feeds pages and robots.txt requests into one gathering, then judges each origin. Since both
// sorts of request share the counts, an answered robots.txt is enough to keep a single page
// timeout on that origin from being reported.
std::vector<Finding> SiteAnalyzer::checkNetworkFailures(const std::vector<PageSnapshot>& pages,
                                                        const CrawlFacts& facts,
                                                        const URL& startURL,
                                                        CrawlScope scope) const {
    FailureGathering gathering(startURL, scope);
    for (const PageSnapshot& page : pages) {
        // A failed fetch counts where it ended.
        const std::string& url = page.statusCode == 0 ? page.finalURL : page.url;
        gathering.add(url, page.statusCode, page.transportFailure, page.fetchError, "page");
    }
    for (const RobotsTxtFact* fact : facts.robotsTxtFacts()) {
        gathering.add(fact->finalURL.value_or(fact->url), fact->statusCode, fact->transportFailure,
                      fact->fetchError, "robots_txt");
    }

    std::vector<Finding> findings;
    // The map is ordered by origin key, so findings come out by origin and, within one, in the
    // order of selections().
    for (const auto& [key, origin] : gathering.origins()) {
        for (auto& finding : originFindings(key, origin))
            findings.push_back(std::move(finding));
    }
    return findings;
}

} // namespace vantorel
