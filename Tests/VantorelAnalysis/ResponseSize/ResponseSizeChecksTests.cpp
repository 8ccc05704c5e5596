/*
 * Tests the three findings drawn from the size and coding of an HTML response: a body past
 * Googlebot's fetch limit, a body above Vantorel's own size threshold, and a body sent without
 * compression although it was asked for. Small helpers build the response facts, put them on a
 * page and pick one kind of finding out of the result. Most tests are tables whose rows change one
 * fact around a boundary and give the expected text, or none. Two further tests pin the evidence
 * items in full, and the last shows which pages are checked at all and in what order findings
 * come.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/ResponseSize/ResponseSizeChecks.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using Kind = MarkupPositions::Kind;

// A read, identity-coded body without a header count or Accept-Encoding.
ResponseFacts body(std::int64_t bytes) {
    // The tables start from these facts and change what they need. Truncation is a flag of its own
    // and isn't worked out from the read limit, so a case may set more bytes than the 5,000,000
    // given here, as one with 5,000,001 does.
    ResponseFacts facts;
    facts.bodyBytes = bytes;
    facts.bodyReadLimit = 5'000'000;
    facts.bodyRead = true;
    facts.decoding = BodyDecoding::identity;
    return facts;
}

// Facts are taken by value and moved onto the page, so a test can go on using its own copy.
// Changing that copy afterwards has no effect on the page.
PageSnapshot pageWith(ResponseFacts facts) {
    PageSnapshot page = htmlPage("https://a.example/big");
    page.responseFacts = std::move(facts);
    return page;
}

// One response can trigger several checks, so a test picks out its own code before it counts. The
// matches are copies in their original order, which lets callers pass a temporary result straight
// in.
std::vector<Finding> findingsOf(const std::vector<Finding>& all, IssueCode code) {
    std::vector<Finding> selected;
    for (const auto& finding : all) {
        if (finding.code == code)
            selected.push_back(finding);
    }
    return selected;
}

// Gives null when the finding has no evidence, so a test can also use it to show that an item
// isn't reported.
const EvidenceItem* item(const Finding& finding, std::string_view key) {
    return finding.evidence ? finding.evidence->item(key) : nullptr;
}

// Disables the two other checks, so each table sees only its own findings.
AnalyzerConfiguration onlyFetchLimit() {
    // A threshold of 0 silences the large-HTML check but keeps the heuristics present. Resetting
    // them instead would silence the fetch limit check too, as the last test shows.
    AnalyzerConfiguration config;
    config.responseSize = ResponseSizeHeuristics(0);
    return config;
}

// Body and header bytes are added and compared with 2,000,000, and only a larger total is
// reported. The cutoff is what the headers leave of the limit, so measured headers of 1,001 bytes
// move it to 2,000,000 - 1,001 = 1,998,999.
TEST(ResponseSizeChecks, FetchLimitBoundariesAndHeaderPhrases) {
    // The cutoff and basis defaults serve the rows that expect no finding, where they are never
    // read.
    struct Case {
        std::string name;
        ResponseFacts facts;
        std::optional<std::string> detail; // nullopt: not reported
        std::int64_t cutoff = 0;
        std::string basis;
    };
    // This helper and the three after it take facts by value and return the changed copy, so each
    // can be wrapped around body() within a table row.
    auto withHeaders = [](ResponseFacts facts, std::int64_t bytes,
                          HeaderByteCount::Measurement measurement) {
        facts.headerBytes = HeaderByteCount(bytes, measurement);
        return facts;
    };
    auto truncated = [](ResponseFacts facts) {
        facts.bodyTruncated = true;
        return facts;
    };
    auto decodedAs = [](ResponseFacts facts, BodyDecoding decoding) {
        facts.decoding = decoding;
        return facts;
    };
    auto unread = [](ResponseFacts facts) {
        facts.bodyRead = false;
        return facts;
    };
    // This middle part is the same in each reported text. The rows add what was counted before it
    // and the cutoff after it.
    const std::string limit = " is more than Googlebot's 2 MB fetch limit (2,000,000 bytes); "
                              "Googlebot ignores what comes after byte ";
    // In the first row 1,999,000 + 1,001 is 2,000,001, one byte over, while a body of exactly
    // 2,000,000 passes. A single estimated header byte is enough to tip that same body over.
    // Headers of 2,500,000 bytes would put the cutoff at -500,000, but it stops at 0. A header
    // count of 0 is still a count and keeps the measured basis, unlike having no count.
    const std::vector<Case> cases{
        {"one byte over with measured headers",
         withHeaders(body(1'999'000), 1'001, HeaderByteCount::Measurement::measured),
         "1,999,000 bytes of uncompressed HTML plus 1,001 bytes of response headers" + limit +
             "1,998,999 of the body.",
         1'998'999, "body_and_measured_headers"},
        {"exactly the limit, no header count", body(2'000'000), std::nullopt},
        {"one estimated header byte over",
         withHeaders(body(2'000'000), 1, HeaderByteCount::Measurement::estimated),
         "2,000,000 bytes of uncompressed HTML plus about 1 byte of response headers "
         "(estimated)" +
             limit + "1,999,999 of the body.",
         1'999'999, "body_and_estimated_headers"},
        {"body alone over", body(2'000'001),
         "2,000,001 bytes of uncompressed HTML (response header size unavailable, not counted)" +
             limit + "2,000,000 of the body.",
         2'000'000, "body_only"},
        {"a zero header count leaves the whole limit to the body",
         withHeaders(body(2'000'001), 0, HeaderByteCount::Measurement::measured),
         "2,000,001 bytes of uncompressed HTML plus 0 bytes of response headers" + limit +
             "2,000,000 of the body.",
         2'000'000, "body_and_measured_headers"},
        {"headers beyond the limit leave no body",
         withHeaders(body(10), 2'500'000, HeaderByteCount::Measurement::measured),
         "10 bytes of uncompressed HTML plus 2,500,000 bytes of response headers" + limit +
             "0 of the body.",
         0, "body_and_measured_headers"},
        {"a body cut at the read limit", truncated(body(3'000'000)),
         "At least 3,000,000 bytes of uncompressed HTML (the crawl read no more) (response "
         "header size unavailable, not counted)" +
             limit + "2,000,000 of the body.",
         2'000'000, "body_only"},
        {"decoded by the connection", decodedAs(body(2'000'001), BodyDecoding::decoded),
         "2,000,001 bytes of uncompressed HTML (response header size unavailable, not counted)" +
             limit + "2,000,000 of the body.",
         2'000'000, "body_only"},
        {"still encoded", decodedAs(body(3'000'000), BodyDecoding::notDecoded), std::nullopt},
        {"unverified decoding", decodedAs(body(3'000'000), BodyDecoding::unverified), std::nullopt},
        {"body not read", unread(body(3'000'000)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto all = checkResponseSize(pageWith(c.facts), onlyFetchLimit());
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(all));
        const auto findings = findingsOf(all, IssueCode::htmlExceedsGooglebotFetchLimit);
        // Rows without a text expect silence: the total isn't over the limit, or the uncompressed
        // size isn't known because the body was unread, still encoded or of unverified decoding.
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].detail, *c.detail);
        // High is the level without any known element past the cutoff. The next test shows what
        // raises it.
        EXPECT_EQ(findings[0].severity, Severity::high);
        EXPECT_EQ(findings[0].subject, "");
        EXPECT_EQ(findings[0].source, EvidenceSource::rawHTML);
        // The cutoff and its basis are also checked as typed evidence, so they can't drift apart
        // from the numbers in the text.
        EXPECT_EQ(item(findings[0], "body_cutoff_byte")->value, EvidenceValue::integer(c.cutoff));
        EXPECT_EQ(item(findings[0], "total_basis")->value, EvidenceValue::text(c.basis));
        // body() sets no markup, which reads as "not_recorded". That is a different state from
        // positions that were looked for and are unavailable.
        EXPECT_EQ(item(findings[0], "markup_positions")->value,
                  EvidenceValue::text("not_recorded"));
    }
}

// The finding turns critical as soon as one listed element ends beyond the cutoff, whether it
// starts before it or after it.
TEST(ResponseSizeChecks, MarkupPastTheCutoffMakesTheFindingCritical) {
    using Element = MarkupPositions::Element;
    struct Case {
        std::string name;
        MarkupPositions markup;
        Severity severity;
        std::string ending;
        std::vector<std::string> positions; // empty: no critical_markup item
        bool cappedItem = false;
    };
    // The cutoff is byte 2,000,000: the page has no header count.
    auto located = [](std::vector<Element> elements, bool capped = false) {
        // The capped flag is set separately from the elements, so a short list can be marked as
        // capped without building more than 20 elements.
        MarkupPositions markup = MarkupPositions::located(elements);
        markup.capped = capped;
        return markup;
    };
    const std::string base = " of the body.";
    // End offsets are exclusive: JSON-LD ending at 2,000,000 still lies before the cutoff, while a
    // canonical starting at 2,000,000 lies after it. An element from 1,999,990 to 2,000,010
    // crosses it. The third kind of row lists JSON-LD first, yet the text names canonical, robots
    // meta tag and JSON-LD in that fixed order, and two late canonicals are named only once.
    const std::vector<Case> cases{
        {"everything before the cutoff",
         located({{Kind::canonical, 100, 200}, {Kind::jsonLD, 1'999'000, 2'000'000}}),
         Severity::high,
         base,
         {"before_cutoff", "before_cutoff"}},
        {"JSON-LD across the cutoff",
         located({{Kind::jsonLD, 1'999'990, 2'000'010}}),
         Severity::critical,
         base + " Past the cutoff: JSON-LD.",
         {"crosses_cutoff"}},
        {"two canonicals after the cutoff are named once",
         located(
             {{Kind::canonical, 2'000'000, 2'000'050}, {Kind::canonical, 2'100'000, 2'100'050}}),
         Severity::critical,
         base + " Past the cutoff: canonical.",
         {"after_cutoff", "after_cutoff"}},
        {"kinds in their order, capped list",
         located({{Kind::jsonLD, 2'500'000, 2'500'100},
                  {Kind::robotsMeta, 2'400'000, 2'400'100},
                  {Kind::canonical, 2'300'000, 2'300'100}},
                 true),
         Severity::critical,
         base + " Past the cutoff: canonical, robots meta tag, JSON-LD. Only the first 20 "
                "elements of a kind are listed.",
         {"after_cutoff", "after_cutoff", "after_cutoff"},
         true},
        {"positions unavailable", MarkupPositions::unavailable(), Severity::high, base, {}},
        {"unavailable but capped still says so",
         [] {
             // The sentence about the first 20 elements still appears in the text here, but
             // without positions there is neither a critical_markup item nor a
             // critical_markup_capped item in the evidence.
             MarkupPositions markup = MarkupPositions::unavailable();
             markup.capped = true;
             return markup;
         }(),
         Severity::high,
         base + " Only the first 20 elements of a kind are listed.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body is a million bytes over the limit by itself, so the finding is there in each
        // row and only the markup decides its severity and ending.
        ResponseFacts facts = body(3'000'000);
        facts.markup = c.markup;
        const auto findings = findingsOf(checkResponseSize(pageWith(facts), onlyFetchLimit()),
                                         IssueCode::htmlExceedsGooglebotFetchLimit);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
        EXPECT_EQ(findings[0].severity, c.severity);
        // The number is matched together with the ending, so a text with an extra sentence between
        // the cutoff and the expected words fails.
        EXPECT_TRUE(findings[0].detail.ends_with("2,000,000" + c.ending)) << findings[0].detail;
        EXPECT_EQ(item(findings[0], "markup_positions")->value,
                  EvidenceValue::text(std::string(rawValue(c.markup.status))));
        const auto* markupItem = item(findings[0], "critical_markup");
        // With no positions expected the item must be left out altogether, not reported as an
        // empty list.
        if (c.positions.empty()) {
            EXPECT_FALSE(markupItem);
        } else {
            ASSERT_TRUE(markupItem);
            // std::get throws if the item holds another kind of value, which also fails the test.
            const auto& records =
                std::get<EvidenceValue::Records>(markupItem->value.storage).records;
            // The counts must agree before the loop, because it indexes the expected positions by
            // record number.
            ASSERT_EQ(records.size(), c.positions.size());
            for (std::size_t i = 0; i < records.size(); ++i)
                EXPECT_EQ(records[i].at("position"), EvidenceScalar::text(c.positions[i]));
        }
        EXPECT_EQ(item(findings[0], "critical_markup_capped") != nullptr, c.cappedItem);
    }
}

// Pins each evidence item with its label, role, origin, value and unit, for a response that fills
// in the header, coding and markup items together.
TEST(ResponseSizeChecks, FetchLimitEvidenceInFull) {
    // With the 1,001 header bytes below, the total is 2,000,001 and the cutoff is body byte
    // 1,998,999.
    ResponseFacts facts = body(1'999'000);
    facts.headerBytes = HeaderByteCount(1'001, HeaderByteCount::Measurement::measured);
    // The response was gzip on arrival, but the body is marked as decoded, so its 1,999,000 bytes
    // count as uncompressed size.
    facts.contentEncoding = "gzip";
    facts.decoding = BodyDecoding::decoded;
    // The element runs from 1,998,990 to 1,999,010 and so straddles the cutoff at 1,998,999. That
    // gives "crosses_cutoff" and the critical severity.
    facts.markup = MarkupPositions::located({{Kind::robotsMeta, 1'998'990, 1'999'010}});
    const auto findings = findingsOf(checkResponseSize(pageWith(facts), onlyFetchLimit()),
                                     IssueCode::htmlExceedsGooglebotFetchLimit);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].severity, Severity::critical);
    EXPECT_EQ(findings[0].url, "https://a.example/big");
    EXPECT_TRUE(findings[0].detail.ends_with(" Past the cutoff: robots meta tag."));
    using R = EvidenceRole;
    using O = EvidenceOrigin;
    using V = EvidenceValue;
    // Vectors are equal only item by item, so the order is part of what is pinned: adding,
    // dropping or moving an evidence item means changing this list.
    const std::vector<EvidenceItem> expected{
        EvidenceItem::make("body_bytes", "Uncompressed body bytes", R::measured, O::httpResponse,
                           V::integer(1'999'000), EvidenceUnit::bytes),
        EvidenceItem::make("body_truncated", "Body cut at the crawl's read limit", R::observed,
                           O::transport, V::boolean(false)),
        EvidenceItem::make("body_decoding", "Content coding of the body read", R::observed,
                           O::transport, V::text("decoded")),
        EvidenceItem::make("content_encoding", "Content-Encoding received", R::observed,
                           O::httpHeader, V::text("gzip")),
        EvidenceItem::make("body_read_limit", "Crawl's body read limit", R::reference,
                           O::configuration, V::integer(5'000'000), EvidenceUnit::bytes),
        EvidenceItem::make("header_bytes", "Response header bytes", R::measured, O::httpResponse,
                           V::integer(1'001), EvidenceUnit::bytes),
        EvidenceItem::make("header_bytes_measurement", "How the header size was obtained",
                           R::measured, O::transport, V::text("measured")),
        EvidenceItem::make("total_bytes", "Bytes compared with the limit", R::measured,
                           O::httpResponse, V::integer(2'000'001), EvidenceUnit::bytes),
        EvidenceItem::make("total_basis", "What the compared bytes count", R::measured,
                           O::httpResponse, V::text("body_and_measured_headers")),
        EvidenceItem::make("body_cutoff_byte", "Body byte where Googlebot stops", R::measured,
                           O::httpResponse, V::integer(1'998'999), EvidenceUnit::bytes),
        EvidenceItem::make("markup_positions", "Element positions", R::measured, O::rawHTML,
                           V::text("located")),
        EvidenceItem::make("critical_markup", "Canonical, robots meta and JSON-LD elements",
                           R::observed, O::rawHTML,
                           V::records({{{"kind", EvidenceScalar::text("robots_meta")},
                                        {"start_byte", EvidenceScalar::integer(1'998'990)},
                                        {"end_byte", EvidenceScalar::integer(1'999'010)},
                                        {"position", EvidenceScalar::text("crosses_cutoff")}}})),
        EvidenceItem::make("googlebot_limit_bytes", "Googlebot fetch limit (2 MB)", R::threshold,
                           O::configuration, V::integer(2'000'000), EvidenceUnit::bytes),
        EvidenceItem::make(
            "limit_sources", "Google documentation", R::reference, O::configuration,
            V::urlList({"https://developers.google.com/search/docs/crawling-indexing/googlebot",
                        "https://developers.google.com/search/blog/2026/03/crawler-blog-post"})),
    };
    EXPECT_EQ(findings[0].evidence->items, expected);
}

// The threshold is given in kilobytes of 1,000 bytes, and a body is reported only when it is
// larger. Header bytes play no part here.
TEST(ResponseSizeChecks, LargeHTMLThreshold) {
    struct Case {
        std::string name;
        std::int64_t kilobytes;
        ResponseFacts facts;
        std::optional<std::string> detail;
    };
    auto truncated = [](ResponseFacts facts) {
        facts.bodyTruncated = true;
        return facts;
    };
    const std::string heuristic = ", a heuristic: no search engine sets one).";
    // The stored 9000 acts as 5000, so 5,000,001 bytes are reported and 5,000,000 are not. Zero
    // and -5 both switch the check off, and even 4,000,000 bytes then pass.
    const std::vector<Case> cases{
        {"exactly the default threshold", 1000, body(1'000'000), std::nullopt},
        {"one byte over the default", 1000, body(1'000'001),
         "1,000,001 bytes of uncompressed HTML (Vantorel threshold 1,000,000 bytes" + heuristic},
        {"cut at the read limit", 1000, truncated(body(1'500'000)),
         "At least 1,500,000 bytes of uncompressed HTML (Vantorel threshold 1,000,000 bytes" +
             heuristic},
        {"zero turns it off", 0, body(4'000'000), std::nullopt},
        {"a negative stored value turns it off", -5, body(4'000'000), std::nullopt},
        {"a stored value above 5000 is read as 5000", 9000, body(5'000'001),
         "5,000,001 bytes of uncompressed HTML (Vantorel threshold 5,000,000 bytes" + heuristic},
        {"at the clamped threshold", 9000, body(5'000'000), std::nullopt},
        {"still encoded", 1,
         [] {
             // The threshold in this row is 1,000 bytes, which 5,000 would exceed. The row stays
             // silent only because the body is still encoded and its uncompressed size is unknown.
             ResponseFacts facts = body(5000);
             facts.decoding = BodyDecoding::notDecoded;
             return facts;
         }(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyzerConfiguration config;
        // The value is written to the field directly, so numbers such as -5 and 9000 reach the
        // check as they are and the check itself has to limit them.
        config.responseSize = ResponseSizeHeuristics{};
        config.responseSize->largeHTMLKilobytes = c.kilobytes; // as stored, unclamped
        const auto all = checkResponseSize(pageWith(c.facts), config);
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(all));
        // Several of these bodies are also over the 2,000,000-byte fetch limit, so the result can
        // hold that finding beside the one tested here.
        const auto findings = findingsOf(all, IssueCode::htmlLarge);
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].detail, *c.detail);
        EXPECT_EQ(findings[0].source, EvidenceSource::rawHTML);
        // There are no header items among the keys, as the headers aren't counted against this
        // threshold.
        EXPECT_EQ(findings[0].evidence->keys(),
                  (std::vector<std::string>{"body_bytes", "body_truncated", "body_decoding",
                                            "body_read_limit", "max_html_bytes"}));
        // The evidence gives the threshold that was applied, not the stored one: 9000 becomes
        // 5,000,000 bytes. The rows with 0 and -5 never get here, as they expect no finding.
        EXPECT_EQ(*item(findings[0], "max_html_bytes"),
                  EvidenceItem::make(
                      "max_html_bytes", "Vantorel threshold (heuristic)", EvidenceRole::threshold,
                      EvidenceOrigin::configuration,
                      EvidenceValue::integer(std::min<std::int64_t>(c.kilobytes * 1000, 5'000'000)),
                      EvidenceUnit::bytes));
    }
}

// The finding needs a request that named a coding, at least 1,000 body bytes, and a response with
// no coding other than identity. Each silent row breaks one of the conditions.
TEST(ResponseSizeChecks, UncompressedResponses) {
    struct Case {
        std::string name;
        // Both objects are passed because the status code belongs to the page, while sizes and
        // codings belong to its response facts.
        std::function<void(ResponseFacts&, PageSnapshot&)> setUp;
        std::optional<std::string> detail;
    };
    const std::string ending = ". Wire savings are not measured.";
    const std::vector<Case> cases{
        {"999 bytes are too few", [](ResponseFacts& f, PageSnapshot&) { f.bodyBytes = 999; },
         std::nullopt},
        {"1,000 bytes without Content-Encoding", [](ResponseFacts&, PageSnapshot&) {},
         "Asked for gzip, deflate; the 1,000 bytes HTML response came with no "
         "Content-Encoding" +
             ending},
        {"identity counts as no coding and is named",
         [](ResponseFacts& f, PageSnapshot&) { f.contentEncoding = "identity"; },
         "Asked for gzip, deflate; the 1,000 bytes HTML response came with Content-Encoding: "
         "identity" +
             ending},
        {"a long Content-Encoding is cut at 40",
         [](ResponseFacts& f, PageSnapshot&) {
             // Four times "identity," with three spaces between them makes 39 characters, and the
             // ellipsis is the fortieth.
             f.contentEncoding = "identity, identity, identity, identity, identity";
         },
         "Asked for gzip, deflate; the 1,000 bytes HTML response came with Content-Encoding: "
         "identity, identity, identity, identity,\u2026" +
             ending},
        {"a real coding", [](ResponseFacts& f, PageSnapshot&) { f.contentEncoding = "br"; },
         std::nullopt},
        {"no Accept-Encoding recorded",
         [](ResponseFacts& f, PageSnapshot&) { f.acceptEncoding.reset(); }, std::nullopt},
        {"Accept-Encoding naming no coding",
         [](ResponseFacts& f, PageSnapshot&) { f.acceptEncoding = "identity"; }, std::nullopt},
        {"a Content-Length below the bytes read",
         [](ResponseFacts& f, PageSnapshot&) {
             // More bytes were read than the declared length of 800 allows for, so the response
             // isn't reported as uncompressed even though it names no coding.
             f.bodyBytes = 5000;
             f.contentLength = 800;
         },
         std::nullopt},
        {"a Content-Length below the bytes of a cut body",
         [](ResponseFacts& f, PageSnapshot&) {
             // The same 5,000 bytes against 800 as in the row before, but the body was cut at the
             // read limit. The comparison with Content-Length then doesn't hold the finding back.
             f.bodyBytes = 5000;
             f.contentLength = 800;
             f.bodyTruncated = true;
         },
         "Asked for gzip, deflate; the 5,000 bytes HTML response came with no Content-Encoding" +
             ending},
        {"a matching Content-Length",
         [](ResponseFacts& f, PageSnapshot&) { f.contentLength = 1000; },
         "Asked for gzip, deflate; the 1,000 bytes HTML response came with no Content-Encoding" +
             ending},
        {"status 204", [](ResponseFacts&, PageSnapshot& p) { p.statusCode = 204; }, std::nullopt},
        {"status 205", [](ResponseFacts&, PageSnapshot& p) { p.statusCode = 205; }, std::nullopt},
        {"body not read", [](ResponseFacts& f, PageSnapshot&) { f.bodyRead = false; },
         std::nullopt},
        {"a decoded body",
         [](ResponseFacts& f, PageSnapshot&) { f.decoding = BodyDecoding::decoded; }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unchanged, these facts produce the finding: 1,000 bytes is exactly the minimum and two
        // codings were asked for. A silent row is therefore due to what its setUp changed.
        ResponseFacts facts = body(1000);
        facts.acceptEncoding = "gzip, deflate";
        PageSnapshot page = pageWith(facts);
        // This has to work on the facts inside the page, since pageWith took a copy and changes to
        // the local facts would be lost.
        c.setUp(*page.responseFacts, page);
        const auto all = checkResponseSize(page, {});
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(all));
        const auto findings = findingsOf(all, IssueCode::responseNotCompressed);
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].detail, *c.detail);
        // The size findings name the raw HTML as their source; this one names none.
        EXPECT_EQ(findings[0].source, std::nullopt);
    }
}

// The request header is kept as sent in one item, while the list of codings asked for drops the
// weight: "deflate;q=0.5" becomes "deflate".
TEST(ResponseSizeChecks, CompressionEvidenceInFull) {
    ResponseFacts facts = body(1200);
    facts.acceptEncoding = "gzip, deflate;q=0.5";
    facts.contentEncoding = "identity";
    facts.contentLength = 1200;
    const auto findings =
        findingsOf(checkResponseSize(pageWith(facts), {}), IssueCode::responseNotCompressed);
    ASSERT_EQ(findings.size(), 1u);
    using R = EvidenceRole;
    using O = EvidenceOrigin;
    using V = EvidenceValue;
    // Order counts here as well. The content type comes from the page that htmlPage builds, and
    // the Content-Length of 1,200 equals the body bytes, so it doesn't hold the finding back.
    const std::vector<EvidenceItem> expected{
        EvidenceItem::make("accept_encoding", "Accept-Encoding sent", R::observed, O::transport,
                           V::text("gzip, deflate;q=0.5")),
        EvidenceItem::make("requested_codings", "Codings asked for", R::observed, O::transport,
                           V::textList({"gzip", "deflate"})),
        EvidenceItem::make("content_encoding", "Content-Encoding received", R::observed,
                           O::httpHeader, V::text("identity")),
        EvidenceItem::make("content_type", "Content type", R::observed, O::httpHeader,
                           V::text("text/html")),
        EvidenceItem::make("content_length", "Content-Length received", R::observed, O::httpHeader,
                           V::integer(1200), EvidenceUnit::bytes),
        EvidenceItem::make("body_bytes", "Body bytes received", R::measured, O::httpResponse,
                           V::integer(1200), EvidenceUnit::bytes),
        EvidenceItem::make("min_body_bytes", "Vantorel minimum checked (heuristic)", R::threshold,
                           O::configuration, V::integer(1000), EvidenceUnit::bytes),
    };
    EXPECT_EQ(findings[0].evidence->items, expected);
}

// Starts from a page that triggers all three checks, then changes one thing at a time and expects
// nothing at all to be left.
TEST(ResponseSizeChecks, RunOnlyForSuccessfulHTMLWithFactsAndHeuristics) {
    ResponseFacts facts = body(3'000'000);
    facts.acceptEncoding = "gzip";
    const PageSnapshot page = pageWith(facts);
    // 3,000,000 bytes exceed both the fetch limit and the default threshold of 1,000,000, and gzip
    // was asked for but not used. Without this baseline the empty results below would prove
    // nothing.
    ASSERT_EQ(checkResponseSize(page, {}).size(), 3u);

    AnalyzerConfiguration noHeuristics;
    // Heuristics that are absent switch off all three checks, the fetch limit included, whereas a
    // threshold of 0 stops only the large-HTML one.
    noHeuristics.responseSize.reset();
    EXPECT_TRUE(checkResponseSize(page, noHeuristics).empty());

    // Each variant is a fresh copy of the page, so the changes don't add up and each condition is
    // shown to be enough by itself.
    PageSnapshot notFound = page;
    notFound.statusCode = 404;
    EXPECT_TRUE(checkResponseSize(notFound, {}).empty());

    PageSnapshot json = page;
    json.contentType = "application/json";
    EXPECT_TRUE(checkResponseSize(json, {}).empty());

    PageSnapshot withoutFacts = page;
    // The status and content type still qualify, but with no facts there is no size or coding to
    // judge, so the result is empty.
    withoutFacts.responseFacts.reset();
    EXPECT_TRUE(checkResponseSize(withoutFacts, {}).empty());

    // The findings come in a fixed order. Indexing up to 2 is within range because the same page
    // and configuration gave three findings above.
    const auto all = checkResponseSize(page, {});
    EXPECT_EQ(all[0].code, IssueCode::htmlExceedsGooglebotFetchLimit);
    EXPECT_EQ(all[1].code, IssueCode::htmlLarge);
    EXPECT_EQ(all[2].code, IssueCode::responseNotCompressed);
}

} // namespace
} // namespace vantorel
