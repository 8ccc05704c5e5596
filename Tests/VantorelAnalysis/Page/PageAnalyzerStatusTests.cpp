/*
 * Checks how PageAnalyzer::checkStatus turns a page's response, or the lack of one, into findings:
 * which issue code is chosen, how the detail sentence is put together, and which evidence items go
 * with it and in what order. Small builders near the top make the expected evidence items, and
 * tests compare them with the actual ones as text. The analyzer is given a fixed reference date,
 * because a Retry-After date is turned into a delay measured from it. Redirects run through the
 * tests as well: they add a note to the detail, fill the chain item and can add a second finding
 * after the status one.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codeNames;
using testing::codesOf;
using testing::itemsOf;
using testing::itemsText;
using testing::recordsText;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// Without a fixed date, the delays worked out from Retry-After dates would depend on the day the
// tests run. The cases below show that the date is midnight GMT on 1 January 2026: a header with
// that time gives 0 seconds.
PageAnalyzer analyzer() {
    AnalyzerConfiguration configuration;
    configuration.referenceDate = testing::referenceDate();
    return PageAnalyzer(configuration);
}

// Called without records it stands for a page that wasn't redirected: the chain item is then still
// expected, just empty.
EvidenceItem chainItem(std::vector<EvidenceRecord> records = {}) {
    return EvidenceItem::make("redirect_chain",
                              "Redirect chain (each hop's URL, status and target)", Role::observed,
                              Origin::redirectChain, Value::records(std::move(records)));
}

EvidenceItem statusItem(std::int64_t status) {
    return EvidenceItem::make("status_code", "HTTP status", Role::observed, Origin::httpResponse,
                              Value::integer(status));
}

// The origin is transport when the fetch failed, since there was no HTTP response to take the URL
// from.
EvidenceItem finalURLItem(std::string url, Origin origin = Origin::httpResponse) {
    return EvidenceItem::make("final_url", "URL of the final response", Role::observed, origin,
                              Value::url(std::move(url)));
}

EvidenceItem retryAfterItem(std::string value) {
    return EvidenceItem::make("retry_after", "Retry-After header (as received)", Role::observed,
                              Origin::httpHeader, Value::text(std::move(value)));
}

// Goes with retryAfterItem when the header can be read as a delay or a date. For a value such as
// "soon" the raw item is expected alone.
EvidenceItem retryAfterSecondsItem(std::int64_t seconds) {
    return EvidenceItem::make("retry_after_seconds", "Delay left when Vantorel analyzed the scan",
                              Role::measured, Origin::httpHeader, Value::integer(seconds),
                              EvidenceUnit::seconds);
}

// A retryAfter of nullopt means the response had no such header, which is not the same as a header
// that can't be parsed.
PageSnapshot withRetryAfter(std::int64_t status, std::optional<std::string> retryAfter) {
    PageSnapshot page = testing::htmlPage("https://a.example/", status);
    page.retryAfter = std::move(retryAfter);
    return page;
}

TEST(PageAnalyzerStatus, OneStatusFindingByStatusCode) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<IssueCode> codes;
    };
    // The final URL is already the redirect's target, but the status is still 301, which is what
    // marks the redirect as not followed.
    PageSnapshot unfollowed = testing::htmlPage("https://a.example/", 301);
    unfollowed.redirects = {RedirectHop{
        .url = "https://a.example/", .statusCode = 301, .target = "https://a.example/b"}};
    unfollowed.finalURL = "https://a.example/b";
    // A 503 gets its own code when Retry-After can be parsed ("120"); with "soon" or no header it
    // falls back to httpServerError, and a 500 stays there even with a valid header. 429, 403 and
    // 401 have codes of their own, while 404 and 410 share httpClientError. The values 100, 600
    // and -1 fall outside the reported ranges and give nothing.
    const Case cases[] = {
        {"no response",
         testing::failedPage("https://a.example/", "Timed out."),
         {IssueCode::fetchFailed}},
        {"an unfollowed 301", unfollowed, {IssueCode::redirectUnresolved}},
        {"429", testing::htmlPage("https://a.example/", 429), {IssueCode::httpRateLimited}},
        {"403", testing::htmlPage("https://a.example/", 403), {IssueCode::httpForbidden}},
        {"401", testing::htmlPage("https://a.example/", 401), {IssueCode::httpUnauthorized}},
        {"404 has no code of its own",
         testing::htmlPage("https://a.example/", 404),
         {IssueCode::httpClientError}},
        {"410", testing::htmlPage("https://a.example/", 410), {IssueCode::httpClientError}},
        {"503 saying when to come back",
         withRetryAfter(503, "120"),
         {IssueCode::httpServiceUnavailable}},
        {"503 with a word for Retry-After",
         withRetryAfter(503, "soon"),
         {IssueCode::httpServerError}},
        {"503 without Retry-After",
         withRetryAfter(503, std::nullopt),
         {IssueCode::httpServerError}},
        {"500 with Retry-After", withRetryAfter(500, "120"), {IssueCode::httpServerError}},
        {"200", testing::htmlPage("https://a.example/"), {}},
        {"100", testing::htmlPage("https://a.example/", 100), {}},
        {"600", testing::htmlPage("https://a.example/", 600), {}},
        {"negative", testing::htmlPage("https://a.example/", -1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer().checkStatus(c.page);
        EXPECT_EQ(codesOf(findings), codeNames(c.codes));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
        // The finding stays on the requested URL, even for the unfollowed redirect whose final URL
        // differs. The source is unset because a status doesn't come from served or rendered HTML.
        for (const auto& finding : findings) {
            EXPECT_EQ(finding.url, "https://a.example/");
            EXPECT_EQ(finding.subject, "");
            EXPECT_FALSE(finding.source);
        }
    }
}

TEST(PageAnalyzerStatus, FetchFailure) {
    // With no error text to quote, the detail falls back to "No response.", the failure kind to
    // "other", and the error_message item is left out.
    const auto bare =
        analyzer().checkStatus(testing::pageOfType("https://a.example/", std::nullopt, 0));
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].detail, "No response.");
    EXPECT_EQ(itemsText(itemsOf(bare[0])),
              itemsText({EvidenceItem::make("transport_failure", "Failure kind", Role::observed,
                                            Origin::transport, Value::text("other")),
                         finalURLItem("https://a.example/", Origin::transport), chainItem()}));

    // Reached after two redirects (the chain finding follows); the stored
    // error text names the kind.
    PageSnapshot redirected = testing::failedPage("http://a.example/", "Timed out.");
    // The final URL matches the last hop's target, so the reach note can end with it.
    redirected.finalURL = "https://a.example/end";
    redirected.redirects = {
        RedirectHop{.url = "http://a.example/", .statusCode = 301, .target = "https://a.example/"},
        RedirectHop{
            .url = "https://a.example/", .statusCode = 302, .target = "https://a.example/end"},
    };
    const auto findings = analyzer().checkStatus(redirected);
    // The failure comes first and the chain finding second; the checks below rely on that order
    // when they read findings[0].
    ASSERT_EQ(codesOf(findings), codeNames({IssueCode::fetchFailed, IssueCode::redirectChain}));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    EXPECT_EQ(findings[0].detail, "Timed out. Reached after 2 redirects: 301 http://a.example/ "
                                  "\u2192 302 https://a.example/ \u2192 https://a.example/end.");
    const std::vector<EvidenceRecord> hops{
        {{"index", Scalar::integer(1)},
         {"url", Scalar::text("http://a.example/")},
         {"status_code", Scalar::integer(301)},
         {"target", Scalar::text("https://a.example/")},
         {"target_length", Scalar::integer(18)}},
        {{"index", Scalar::integer(2)},
         {"url", Scalar::text("https://a.example/")},
         {"status_code", Scalar::integer(302)},
         {"target", Scalar::text("https://a.example/end")},
         {"target_length", Scalar::integer(21)}},
    };
    // No kind was recorded, so "timeout" has to come from the text "Timed out.". The text itself
    // is kept as an item of its own.
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({EvidenceItem::make("transport_failure", "Failure kind", Role::observed,
                                      Origin::transport, Value::text("timeout")),
                   EvidenceItem::make("error_message", "Error message", Role::observed,
                                      Origin::transport, Value::text("Timed out.")),
                   finalURLItem("https://a.example/end", Origin::transport), chainItem(hops)}));

    // A recorded kind wins over the text.
    PageSnapshot recorded = testing::failedPage("https://a.example/", "Something else.");
    recorded.transportFailure = TransportFailure::tlsCertificateUntrusted;
    const auto kind = analyzer().checkStatus(recorded);
    // The failure kind leads the evidence, so comparing the first item is enough here.
    EXPECT_EQ(itemsText({itemsOf(kind[0])[0]}),
              itemsText({EvidenceItem::make("transport_failure", "Failure kind", Role::observed,
                                            Origin::transport,
                                            Value::text("tls_certificate_untrusted"))}));
}

TEST(PageAnalyzerStatus, StatusDetailAndEvidence) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::string detail;
        std::vector<EvidenceItem> evidence;
    };
    // Covers both forms of an attempt. The first has a header and waited 2.0 s, which becomes 2000
    // ms. The second has no header, which becomes a null in its record, and waited 0.0015 s: that
    // is 1.5 ms, rounded to 2 ms in the evidence but shown as "0 s" in the detail.
    PageSnapshot rateLimited = withRetryAfter(429, "2");
    rateLimited.rateLimitRetries =
        RateLimitRetries{.attempts = {{.retryAfter = "2", .waitedSeconds = 2.0},
                                      {.retryAfter = std::nullopt, .waitedSeconds = 0.0015}},
                         .stoppedBecause = RateLimitRetries::StopReason::maxRetries};

    // The detail is built in a fixed order: status and reason phrase, the Search Console label if
    // the status has one (404 and 503 do, 410 and 429 don't), the Retry-After value with its
    // meaning in brackets, then the retry summary. The evidence follows a similar order and ends
    // with the final URL and the chain. A date that has passed still counts as valid, so it gives
    // a delay of 0 and keeps its seconds item, unlike "soon".
    const Case cases[] = {
        {"404",
         testing::htmlPage("https://a.example/", 404),
         "HTTP 404 Not Found. Search Console Page indexing reason: \"Not found (404)\".",
         {statusItem(404), finalURLItem("https://a.example/"), chainItem()}},
        {"410: no indexing label",
         testing::htmlPage("https://a.example/", 410),
         "HTTP 410 Gone.",
         {statusItem(410), finalURLItem("https://a.example/"), chainItem()}},
        {"503 with 120 seconds",
         withRetryAfter(503, "120"),
         "HTTP 503 Service Unavailable. Search Console Page indexing reason: \"Server error "
         "(5xx)\". Retry-After: 120 (about 2 minutes).",
         {statusItem(503), retryAfterItem("120"), retryAfterSecondsItem(120),
          finalURLItem("https://a.example/"), chainItem()}},
        {"503 with a word",
         withRetryAfter(503, "soon"),
         "HTTP 503 Service Unavailable. Search Console Page indexing reason: \"Server error "
         "(5xx)\". Retry-After: soon (not a valid delay or HTTP date).",
         {statusItem(503), retryAfterItem("soon"), finalURLItem("https://a.example/"),
          chainItem()}},
        {"503 with a date an hour ago",
         withRetryAfter(503, "Wed, 31 Dec 2025 23:00:00 GMT"),
         "HTTP 503 Service Unavailable. Search Console Page indexing reason: \"Server error "
         "(5xx)\". Retry-After: Wed, 31 Dec 2025 23:00:00 GMT (0 s).",
         {statusItem(503), retryAfterItem("Wed, 31 Dec 2025 23:00:00 GMT"),
          retryAfterSecondsItem(0), finalURLItem("https://a.example/"), chainItem()}},
        {"429 retried twice",
         rateLimited,
         "HTTP 429 Too Many Requests. Retry-After: 2 (2 s). Retried 2 times after 429 (waited 2 "
         "s, 0 s); still 429 after the last retry.",
         {statusItem(429), retryAfterItem("2"), retryAfterSecondsItem(2),
          EvidenceItem::make("rate_limit_retries",
                             "429 responses retried (Retry-After as received, wait)",
                             Role::observed, Origin::httpResponse,
                             Value::records({{{"attempt", Scalar::integer(1)},
                                              {"retry_after", Scalar::text("2")},
                                              {"waited_ms", Scalar::integer(2000)}},
                                             {{"attempt", Scalar::integer(2)},
                                              {"retry_after", Scalar::null()},
                                              {"waited_ms", Scalar::integer(2)}}})),
          EvidenceItem::make("retry_stop_reason", "Why retrying stopped", Role::observed,
                             Origin::httpResponse, Value::text("max_retries")),
          finalURLItem("https://a.example/"), chainItem()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer().checkStatus(c.page);
        // Reading findings[0] needs at least one finding, and a second one would mean that a page
        // without redirects got an extra finding.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].detail, c.detail);
        EXPECT_EQ(itemsText(itemsOf(findings[0])), itemsText(c.evidence));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }

    // The reach note follows the last sentence directly.
    PageSnapshot reached =
        testing::redirectedPage("https://a.example/", "https://a.example/b", 1, 404);
    // This is the status finding; the note about the redirect is joined to its detail with a
    // single space.
    EXPECT_EQ(analyzer().checkStatus(reached)[0].detail,
              "HTTP 404 Not Found. Search Console Page indexing reason: \"Not found (404)\". "
              "Reached after 1 redirect: 301 https://a.example/ \u2192 https://a.example/b.");
}

TEST(PageAnalyzerStatus, NumberConversionsStayInRange) {
    struct DelayCase {
        std::string retryAfter;
        std::int64_t seconds;
    };
    // Large delays are capped at 9007199254740991, which is 2^53 - 1, the end of the range in
    // which a double holds each integer exactly. The 17-digit value is above it, and a 1 followed
    // by 400 zeros is too big even for a double, yet both must give the cap and not wrap, fail or
    // drop the item.
    const DelayCase delays[] = {
        {"0", 0},
        {"1", 1},
        {"17", 17},
        {"99999999999999999", 9007199254740991},
        {"1" + std::string(400, '0'), 9007199254740991},
        {"Thu, 01 Jan 2026 00:00:00 GMT", 0},
    };
    for (const auto& c : delays) {
        SCOPED_TRACE(c.retryAfter);
        const auto findings = analyzer().checkStatus(withRetryAfter(503, c.retryAfter));
        ASSERT_EQ(findings.size(), 1u);
        // The lookup gives a pointer, which is checked before use because an unparsed header
        // leaves no such item.
        const auto* item = findings[0].evidence->item("retry_after_seconds");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->value, Value::integer(c.seconds));
    }

    // A date in the past rounds to 0; from 1 second on, halves round away from zero.
    for (const auto& [offsetMicroseconds, seconds] :
         std::vector<std::pair<std::int64_t, std::int64_t>>{
             {-600'000, 0}, {-1'500'000, 2}, {-2'400'000, 2}}) {
        SCOPED_TRACE(offsetMicroseconds);
        AnalyzerConfiguration configuration;
        // Moving the reference date back puts the header's date ahead of it by 0.6, 1.5 and 2.4
        // seconds. The results are 0, 2 and 2: a remainder under one second counts as 0 and is not
        // rounded up to 1, while 1.5 goes up and 2.4 goes down.
        configuration.referenceDate =
            testing::referenceDate() + std::chrono::microseconds{offsetMicroseconds};
        const auto findings =
            PageAnalyzer(configuration)
                .checkStatus(withRetryAfter(503, "Thu, 01 Jan 2026 00:00:00 GMT"));
        EXPECT_EQ(findings[0].evidence->item("retry_after_seconds")->value,
                  Value::integer(seconds));
    }

    struct WaitCase {
        double seconds;
        std::int64_t milliseconds;
    };
    // Waits are stored as whole milliseconds. Negative and NaN waits become 0, 0.0005 s is 0.5 ms
    // and rounds up to 1, and 1.2344 s is 1234.4 ms and rounds down to 1234. The cap is 10^15 ms:
    // 5e12 s would be 5 * 10^15 ms, so it is cut to the cap, as infinity is. Converting NaN or an
    // out-of-range double straight to an integer is undefined in C++, so these cases must be dealt
    // with before the cast.
    const WaitCase waits[] = {
        {0, 0},
        {-5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {0.0005, 1},
        {1.2344, 1234},
        {std::numeric_limits<double>::infinity(), 1'000'000'000'000'000},
        {5e12, 1'000'000'000'000'000},
    };
    for (const auto& c : waits) {
        SCOPED_TRACE(c.seconds);
        PageSnapshot page = testing::htmlPage("https://a.example/", 429);
        // The attempt has no Retry-After and the test sets no stop reason, so the wait is the one
        // value under test.
        page.rateLimitRetries = RateLimitRetries{.attempts = {{.waitedSeconds = c.seconds}}};
        const auto findings = analyzer().checkStatus(page);
        // This is a reference into findings, which therefore has to stay alive until the checks
        // below are done. std::get throws if the item holds another kind of value, and that fails
        // the test.
        const auto& records = std::get<Value::Records>(
                                  findings[0].evidence->item("rate_limit_retries")->value.storage)
                                  .records;
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].at("waited_ms"), Scalar::integer(c.milliseconds));
    }
}

TEST(PageAnalyzerStatus, RedirectsEndWithTheChainFindings) {
    // An unfollowed 301: the stop finding, then no length finding.
    PageSnapshot unfollowed = testing::htmlPage("https://a.example/", 301);
    unfollowed.finalURL = "https://a.example/c";
    unfollowed.redirects = {
        RedirectHop{
            .url = "https://a.example/", .statusCode = 301, .target = "https://a.example/b"},
        RedirectHop{
            .url = "https://a.example/b", .statusCode = 301, .target = "https://a.example/c"},
    };
    // Two hops would give a redirectChain finding if the redirects had been followed to an end, as
    // the next case shows; here the unresolved redirect takes its place.
    EXPECT_EQ(codesOf(analyzer().checkStatus(unfollowed)),
              codeNames({IssueCode::redirectUnresolved}));

    // A 200 reached through two redirects: only the chain finding.
    const auto reached = analyzer().checkStatus(
        testing::redirectedPage("https://a.example/", "https://a.example/b", 2));
    EXPECT_EQ(codesOf(reached), codeNames({IssueCode::redirectChain}));
    // A 404 reached the same way: the status finding first.
    const auto missing = analyzer().checkStatus(
        testing::redirectedPage("https://a.example/", "https://a.example/b", 2, 404));
    // Both findings are expected, since the length of the chain is a problem of its own whatever
    // the final status is.
    EXPECT_EQ(codesOf(missing), codeNames({IssueCode::httpClientError, IssueCode::redirectChain}));
    EXPECT_TRUE(allMatchEvidenceCatalog(missing));
    // A plain 200 without redirects is the baseline: no status finding and no chain finding.
    EXPECT_TRUE(analyzer().checkStatus(testing::htmlPage("https://a.example/")).empty());
}

} // namespace
} // namespace vantorel
