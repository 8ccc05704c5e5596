/*
 * Checks how the recorded facts about a page's response are written, as a JSON object and as a row
 * of eight CSV cells. Each test fills in facts, hangs them on a small HTML page with pageWith and
 * compares both forms with literal expectations. What is null in the JSON is an empty cell in the
 * CSV. Most cases turn on one sum: the header bytes are taken off a limit of 2,000,000 bytes, and
 * what remains is the cutoff within the body against which the size and the markup elements are
 * judged.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/ResponseFactsExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Cells = std::vector<std::string>;
using Measurement = HeaderByteCount::Measurement;

// Takes the facts by value, so a test can pass a temporary or go on using its own facts for a
// second page.
PageSnapshot pageWith(ResponseFacts facts) {
    PageSnapshot page = testing::htmlPage("https://a.example/");
    page.responseFacts = std::move(facts);
    return page;
}

// Facts of a body that was read. The read limit of 10,000,000 lies above the largest body used
// here, 3,000,000, and truncation and markup keep their defaults until a test sets them.
ResponseFacts readBody(std::int64_t bodyBytes, std::optional<HeaderByteCount> head,
                       BodyDecoding decoding = BodyDecoding::identity) {
    ResponseFacts facts;
    facts.bodyBytes = bodyBytes;
    facts.bodyReadLimit = 10'000'000;
    facts.bodyRead = true;
    facts.headerBytes = head;
    facts.decoding = decoding;
    return facts;
}

TEST(ResponseFactsExport, NotRecorded) {
    const PageSnapshot page = testing::htmlPage("https://a.example/");
    EXPECT_EQ(ResponseFactsExport::make(page).toJSON(),
              jsonOf(R"({"recorded": false, "body_bytes": null, "uncompressed_body_bytes": null,
                         "body_truncated": null, "body_read": null, "body_read_limit": null,
                         "body_decoding": null, "header_bytes": null,
                         "header_bytes_measurement": null, "accept_encoding": null,
                         "content_encoding": null, "content_length": null,
                         "googlebot_fetch_limit": null, "markup_positions": null})"));
    // Eight empty strings, one for each column, so that the row keeps its width when nothing was
    // recorded.
    EXPECT_EQ(ResponseFactsExport::csvCells(page), Cells(8));
}

TEST(ResponseFactsExport, MeasuredAgainstTheFetchLimit) {
    struct Case {
        const char* name;
        ResponseFacts facts;
        // Null where no comparison can be made.
        Json fetchLimit;
        std::string exceededCell;
    };
    // The first two cases sit on either side of the limit: 1,998,800 body bytes and 1,200 header
    // bytes make exactly 2,000,000, which does not exceed it, and one byte more does. An estimated
    // head counts like a measured one, 10 + 300 = 310, but is named in the basis. Without a head
    // size the body counts alone and the cutoff is the whole limit. For a body still encoded or
    // unverified no object is written, and the cell is empty rather than "false".
    for (const Case& c : {
             Case{"exactly at the limit",
                  readBody(2'000'000 - 1'200, HeaderByteCount(1'200, Measurement::measured)),
                  jsonOf(R"({"limit_bytes": 2000000, "total_bytes": 2000000,
                             "total_basis": "body_and_measured_headers",
                             "body_cutoff_byte": 1998800, "exceeds": false})"),
                  "false"},
             Case{"one byte over",
                  readBody(2'000'000 - 1'199, HeaderByteCount(1'200, Measurement::measured)),
                  jsonOf(R"({"limit_bytes": 2000000, "total_bytes": 2000001,
                             "total_basis": "body_and_measured_headers",
                             "body_cutoff_byte": 1998800, "exceeds": true})"),
                  "true"},
             Case{"estimated head",
                  readBody(10, HeaderByteCount(300, Measurement::estimated), BodyDecoding::decoded),
                  jsonOf(R"({"limit_bytes": 2000000, "total_bytes": 310,
                             "total_basis": "body_and_estimated_headers",
                             "body_cutoff_byte": 1999700, "exceeds": false})"),
                  "false"},
             Case{"no head size", readBody(10, std::nullopt),
                  jsonOf(R"({"limit_bytes": 2000000, "total_bytes": 10,
                             "total_basis": "body_only", "body_cutoff_byte": 2000000,
                             "exceeds": false})"),
                  "false"},
             Case{"still encoded", readBody(10, std::nullopt, BodyDecoding::notDecoded), nullptr,
                  ""},
             Case{"unverified", readBody(10, std::nullopt, BodyDecoding::unverified), nullptr, ""},
         }) {
        SCOPED_TRACE(c.name);
        const PageSnapshot page = pageWith(c.facts);
        EXPECT_EQ(ResponseFactsExport::make(page).toJSON()["googlebot_fetch_limit"], c.fetchLimit);
        // The verdict is the last of the eight cells; the limit, total and cutoff are found in the
        // JSON alone.
        EXPECT_EQ(ResponseFactsExport::csvCells(page)[7], c.exceededCell);
    }
}

TEST(ResponseFactsExport, BodyNotRead) {
    ResponseFacts facts;
    // A zero here is no measured size: because bodyRead is false, body_bytes must come out as null
    // and its cell empty. The header size is still written, but there is no body to hold against
    // the fetch limit.
    facts.bodyBytes = 0;
    facts.bodyReadLimit = 5'000'000;
    facts.bodyTruncated = false;
    facts.bodyRead = false;
    facts.headerBytes = HeaderByteCount(512, Measurement::measured);
    facts.acceptEncoding = "gzip, deflate";
    facts.contentLength = 123456;
    const PageSnapshot page = pageWith(facts);
    EXPECT_EQ(ResponseFactsExport::make(page).toJSON(),
              jsonOf(R"({"recorded": true, "body_bytes": null, "uncompressed_body_bytes": null,
                         "body_truncated": false, "body_read": false, "body_read_limit": 5000000,
                         "body_decoding": null, "header_bytes": 512,
                         "header_bytes_measurement": "measured",
                         "accept_encoding": "gzip, deflate", "content_encoding": null,
                         "content_length": 123456, "googlebot_fetch_limit": null,
                         "markup_positions": null})"));
    // The cells are body size, truncated, decoding, header size, how that was measured, accept
    // encoding, content encoding and the limit verdict. The content length has no cell.
    EXPECT_EQ(ResponseFactsExport::csvCells(page),
              (Cells{"", "false", "", "512", "measured", "gzip, deflate", "", ""}));

    // A body that was read but left encoded keeps its 700 bytes in body_bytes, while the
    // uncompressed size is null. A missing header size is marked "unavailable" here, unlike the
    // null of a page without any recorded facts.
    ResponseFacts encoded = readBody(700, std::nullopt, BodyDecoding::notDecoded);
    encoded.bodyTruncated = true;
    encoded.contentEncoding = "br";
    const Json json = ResponseFactsExport::make(pageWith(encoded)).toJSON();
    EXPECT_EQ(json["body_bytes"], 700);
    EXPECT_EQ(json["uncompressed_body_bytes"], nullptr);
    EXPECT_EQ(json["body_decoding"], "not_decoded");
    EXPECT_EQ(json["header_bytes"], nullptr);
    EXPECT_EQ(json["header_bytes_measurement"], "unavailable");
    EXPECT_EQ(ResponseFactsExport::csvCells(pageWith(encoded)),
              (Cells{"700", "true", "not_decoded", "", "unavailable", "", "br", ""}));
}

TEST(ResponseFactsExport, MarkupPositionsAgainstTheCutoff) {
    using Kind = MarkupPositions::Kind;
    // Start and end bytes around a cutoff of 2,000,000. The canonical starts before it and ends
    // after it, so it crosses. The robots meta ends exactly on it and still counts as before, and
    // the JSON-LD starts exactly on it and counts as after.
    const std::vector<MarkupPositions::Element> elements{
        {Kind::canonical, 1'999'990, 2'000'010},
        {Kind::robotsMeta, 1'999'000, 2'000'000},
        {Kind::jsonLD, 2'000'000, 2'000'100},
    };
    struct Case {
        const char* name;
        std::optional<HeaderByteCount> head;
        BodyDecoding decoding;
        Json positions;
    };
    // A head of 2,500,000 bytes uses up the whole limit, so every element falls after the cutoff.
    // The encoded body gets no fetch limit object, yet its elements are still placed, against the
    // full 2,000,000.
    for (const Case& c : {
             Case{"cutoff at 2000000", std::nullopt, BodyDecoding::identity,
                  jsonOf(R"(["crosses_cutoff", "before_cutoff", "after_cutoff"])")},
             Case{"a head as large as the limit", HeaderByteCount(2'500'000, Measurement::measured),
                  BodyDecoding::identity,
                  jsonOf(R"(["after_cutoff", "after_cutoff", "after_cutoff"])")},
             Case{"classified without a total", std::nullopt, BodyDecoding::notDecoded,
                  jsonOf(R"(["crosses_cutoff", "before_cutoff", "after_cutoff"])")},
         }) {
        SCOPED_TRACE(c.name);
        ResponseFacts facts = readBody(3'000'000, c.head, c.decoding);
        facts.markup = MarkupPositions{MarkupPositions::Status::located, elements, true};
        const Json markup = ResponseFactsExport::make(pageWith(facts)).toJSON()["markup_positions"];
        EXPECT_EQ(markup["status"], "located");
        EXPECT_EQ(markup["capped"], true);
        Json positions = Json::array();
        for (const auto& element : markup["elements"])
            positions.push_back(element["position"]);
        EXPECT_EQ(positions, c.positions);
    }
    // Markup that was never recorded gives null, while markup recorded as unavailable gives an
    // object with an empty list.
    EXPECT_EQ(ResponseFactsExport::make(pageWith(readBody(3'000'000, std::nullopt)))
                  .toJSON()["markup_positions"],
              nullptr);

    ResponseFacts unavailable = readBody(10, std::nullopt);
    unavailable.markup = MarkupPositions::unavailable();
    EXPECT_EQ(ResponseFactsExport::make(pageWith(unavailable)).toJSON()["markup_positions"],
              jsonOf(R"({"status": "unavailable", "elements": [], "capped": false})"));

    // The position follows from the element's own bytes and the cutoff: the body is given as 10
    // bytes here, and the element still crosses.
    ResponseFacts one = readBody(10, std::nullopt);
    one.markup = MarkupPositions{MarkupPositions::Status::located, {elements[0]}, false};
    EXPECT_EQ(ResponseFactsExport::make(pageWith(one)).toJSON()["markup_positions"]["elements"],
              jsonOf(R"([{"kind": "canonical", "start_byte": 1999990, "end_byte": 2000010,
                          "position": "crosses_cutoff"}])"));
}

} // namespace
} // namespace vantorel
