#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using Measurement = HeaderByteCount::Measurement;
using Strings = std::vector<std::string>;

ResponseFacts facts(std::int64_t bodyBytes, bool truncated, bool read,
                    std::optional<HeaderByteCount> head, BodyDecoding decoding,
                    std::optional<std::string> acceptEncoding = std::nullopt,
                    std::optional<std::string> contentEncoding = std::nullopt) {
    return ResponseFacts(bodyBytes, 5'242'880, truncated, read, head, std::move(acceptEncoding),
                         std::move(contentEncoding), decoding, std::nullopt, std::nullopt);
}

TEST(ResponseFacts, InitializerClampsSizesAndCutsHeaderValues) {
    const ResponseFacts negative(-1, -2, false, true, std::nullopt, std::nullopt, std::nullopt,
                                 BodyDecoding::identity, std::nullopt, -3);
    EXPECT_EQ(negative.bodyBytes, 0);
    EXPECT_EQ(negative.bodyReadLimit, 0);
    EXPECT_EQ(negative.contentLength, 0);

    struct Case {
        std::string value;
        std::string kept;
    };
    const std::string ascii200(200, 'a');
    const Case cases[] = {
        {ascii200, ascii200},
        {std::string(250, 'g'), std::string(200, 'g')},
        // The 200th byte falls inside "é" (2 bytes at 199 and 200).
        {std::string(199, 'a') + "\u00e9x", std::string(199, 'a')},
        // A whole character of two code points is kept or dropped as one.
        {std::string(197, 'a') + "e\u0301" + "z", std::string(197, 'a') + "e\u0301"},
        {std::string(198, 'a') + "e\u0301", std::string(198, 'a')},
    };
    for (const auto& c : cases) {
        const ResponseFacts cut(0, 0, false, true, std::nullopt, c.value, c.value,
                                BodyDecoding::identity, std::nullopt, std::nullopt);
        EXPECT_EQ(cut.acceptEncoding, c.kept);
        EXPECT_EQ(cut.contentEncoding, c.kept);
    }
}

TEST(ResponseFacts, ContentCodings) {
    EXPECT_EQ(contentCodings(std::nullopt), Strings{});
    EXPECT_EQ(contentCodings(" GZip ,, br,\t,gzip"), (Strings{"gzip", "br", "gzip"}));
    EXPECT_EQ(
        facts(0, false, true, std::nullopt, BodyDecoding::decoded, std::nullopt, "gzip, identity")
            .contentCodings(),
        Strings{"gzip"});
}

TEST(ResponseFacts, AcceptedCodingsFollowQualityValues) {
    struct Case {
        std::optional<std::string> acceptEncoding;
        Strings expected;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {"gzip, deflate", {"gzip", "deflate"}},
        {"gzip;q=0, br", {"br"}},
        {"GZIP, gzip", {"gzip"}},
        {"*, identity, br", {"br"}},
        {"deflate;q=high, gzip", {"gzip"}},
        {"gzip;level=9", {"gzip"}},
        {"gzip;Q=0", {}},
        {"gzip ; q = 0.5 ;;", {"gzip"}},
        {"gzip;q=0.5;q=0", {}}, // the last q wins
        {"gzip;q=0;q=1", {"gzip"}},
        {"gzip;q=", {"gzip"}}, // no value: not a q parameter
        {"gzip;q==1", {}},     // "=1" is no number
        {"gzip;q=-1, br;q=1e-3", {"br"}},
        {" , ;q=1, \t", {}},
        // Any floating-point text reads: infinities, values too large for a
        // double, hexadecimal forms. Not-a-number and values that round to
        // zero are no weight above 0.
        {"gzip;q=inf, br;q=Infinity", {"gzip", "br"}},
        {"gzip;q=1e400", {"gzip"}},
        {"gzip;q=0x1p-3", {"gzip"}},
        {"gzip;q=nan, br;q=1e-400", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acceptEncoding.value_or("<absent>"));
        EXPECT_EQ(facts(0, false, true, std::nullopt, BodyDecoding::identity, c.acceptEncoding)
                      .acceptedCodings(),
                  c.expected);
    }
}

TEST(ResponseFacts, TotalsAndTheFetchLimit) {
    const HeaderByteCount measured(512, Measurement::measured);
    const HeaderByteCount estimated(100, Measurement::estimated);
    using Total = ResponseFacts::Total;
    using Basis = ResponseFacts::TotalBasis;

    EXPECT_EQ(facts(1000, false, true, std::nullopt, BodyDecoding::identity).totalBytes(),
              (Total{1000, Basis::bodyOnly}));
    EXPECT_EQ(facts(1000, false, true, measured, BodyDecoding::decoded).totalBytes(),
              (Total{1512, Basis::bodyAndMeasuredHeaders}));
    EXPECT_EQ(facts(1000, false, true, estimated, BodyDecoding::identity).totalBytes(),
              (Total{1100, Basis::bodyAndEstimatedHeaders}));
    EXPECT_EQ(facts(1000, false, false, measured, BodyDecoding::identity).totalBytes(),
              std::nullopt);
    EXPECT_EQ(facts(1000, false, true, measured, BodyDecoding::notDecoded).totalBytes(),
              std::nullopt);
    EXPECT_EQ(facts(1000, false, true, measured, BodyDecoding::unverified).totalBytes(),
              std::nullopt);

    const auto max = std::numeric_limits<std::int64_t>::max();
    ResponseFacts huge = facts(max, false, true, HeaderByteCount(max, Measurement::measured),
                               BodyDecoding::identity);
    EXPECT_EQ(huge.totalBytes()->bytes, max);
    EXPECT_TRUE(huge.exceedsGooglebotFetchLimit());

    EXPECT_FALSE(facts(1'999'488, false, true, measured, BodyDecoding::identity)
                     .exceedsGooglebotFetchLimit());
    EXPECT_TRUE(facts(1'999'489, false, true, measured, BodyDecoding::identity)
                    .exceedsGooglebotFetchLimit());

    EXPECT_EQ(facts(7, false, true, std::nullopt, BodyDecoding::decoded).measuredBodyBytes(), 7);
    EXPECT_EQ(facts(7, false, true, std::nullopt, BodyDecoding::notDecoded).measuredBodyBytes(),
              std::nullopt);
    EXPECT_EQ(facts(7, false, false, std::nullopt, BodyDecoding::identity).measuredBodyBytes(),
              std::nullopt);
    EXPECT_EQ(
        facts(7, false, true, std::nullopt, BodyDecoding::identity).headerBytesMeasurementText(),
        "unavailable");
    EXPECT_EQ(facts(7, false, true, estimated, BodyDecoding::identity).headerBytesMeasurementText(),
              "estimated");
}

TEST(ResponseFacts, PageScreenSummaries) {
    const HeaderByteCount measured(512, Measurement::measured);
    struct Case {
        ResponseFacts facts;
        std::string size;
        std::string encoding;
    };
    const Case cases[] = {
        {facts(5'242'880, true, true, measured, BodyDecoding::decoded, "gzip, deflate", "gzip"),
         "At least 5,242,880 bytes uncompressed body; headers 512 bytes; over Googlebot's 2 MB "
         "fetch limit",
         "requested gzip, deflate; received gzip, decoded by the connection"},
        {facts(1, false, true, HeaderByteCount(16, Measurement::estimated), BodyDecoding::identity),
         "1 byte uncompressed body; headers about 16 bytes (estimated)",
         "request not recorded; no Content-Encoding received"},
        {facts(3'000'000, false, false, measured, BodyDecoding::identity),
         "Body not downloaded (not a text type); headers 512 bytes",
         "request not recorded; no Content-Encoding received"},
        {facts(3'000'000, false, true, std::nullopt, BodyDecoding::notDecoded, "gzip", "gzip"),
         "3,000,000 bytes received; may still be compressed (not_decoded); header size unavailable",
         "requested gzip; received gzip, not decoded"},
        {facts(10, false, true, std::nullopt, BodyDecoding::unverified, std::nullopt, "br"),
         "10 bytes received; may still be compressed (unverified); header size unavailable",
         "request not recorded; received br, decoding not verified"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(responseSizeSummary(c.facts), c.size);
        EXPECT_EQ(contentEncodingSummary(c.facts), c.encoding);
    }
    EXPECT_EQ(responseSizeSummary(std::nullopt), std::nullopt);
    EXPECT_EQ(contentEncodingSummary(std::nullopt), std::nullopt);
}

TEST(ResponseFacts, StoredForm) {
    ResponseFacts full(
        2'100'000, 5'242'880, false, true, HeaderByteCount(300, Measurement::measured),
        "gzip, deflate", "gzip", BodyDecoding::decoded,
        MarkupPositions::located({{MarkupPositions::Kind::canonical, 5, 60}}), 12345);
    const auto text = writeJSON(json::encode(full));
    EXPECT_EQ(decodeStoredJSON<ResponseFacts>(text), full);

    const ResponseFacts bare(0, 0, false, false, std::nullopt, std::nullopt, std::nullopt,
                             BodyDecoding::identity, std::nullopt, std::nullopt);
    EXPECT_EQ(writeJSON(json::encode(bare)),
              R"({"bodyBytes":0,"bodyRead":false,"bodyReadLimit":0,"bodyTruncated":false,)"
              R"("decoding":"identity"})");

    // Stored values are read as they stand, with no clamping or cutting.
    const std::string longValue(300, 'x');
    const auto stored = json::decode<ResponseFacts>(Json{{"bodyBytes", -4},
                                                         {"bodyReadLimit", 1},
                                                         {"bodyTruncated", true},
                                                         {"bodyRead", true},
                                                         {"acceptEncoding", longValue},
                                                         {"decoding", "decoded"},
                                                         {"contentLength", nullptr},
                                                         {"unknown", 1}});
    EXPECT_EQ(stored.bodyBytes, -4);
    EXPECT_EQ(stored.acceptEncoding, longValue);
    EXPECT_EQ(stored.contentLength, std::nullopt);

    const Json complete = json::encode(full);
    for (const char* key :
         {"bodyBytes", "bodyReadLimit", "bodyTruncated", "bodyRead", "decoding"}) {
        Json missing = complete;
        missing.erase(key);
        EXPECT_THROW(json::decode<ResponseFacts>(missing), DecodeError) << key;
    }
    for (const auto& [key, bad] : std::vector<std::pair<std::string, Json>>{
             {"decoding", "gzip"},
             {"bodyRead", 1},
             {"bodyBytes", 1.5},
             {"headerBytes", {{"bytes", 1}}},
             {"markup", {{"status", "located"}}},
             {"contentLength", "12"},
         }) {
        Json wrong = complete;
        wrong[key] = bad;
        EXPECT_THROW(json::decode<ResponseFacts>(wrong), DecodeError) << key;
    }
}

} // namespace
} // namespace vantorel
