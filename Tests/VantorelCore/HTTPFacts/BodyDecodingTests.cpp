#include <VantorelCore/HTTPFacts/BodyDecoding.h>
#include <VantorelCore/HTTPFacts/HeaderByteCount.h>
#include <VantorelCore/HTTPFacts/ResponseSizeHeuristics.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using namespace std::string_literals;

// The first bytes of real streams: `gzip -c` output and zlib's compress() at
// the default, fastest and best levels.
const std::string gzipStream = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xf3\x48\xcd\xc9\xc9"s;
const std::string zlibDefault = "\x78\x9c\xf3\x48\xcd\xc9\xc9\x07\x00"s;
const std::string zlibFastest = "\x78\x01\xf3\x48\xcd\xc9\xc9\x07\x00"s;
const std::string zlibBest = "\x78\xda\xf3\x48\xcd\xc9\xc9\x07\x00"s;

TEST(BodyDecoding, JudgedByTheFirstBytes) {
    struct Case {
        std::vector<std::string> codings;
        std::string body;
        BodyDecoding expected;
    };
    const Case cases[] = {
        {{}, gzipStream, BodyDecoding::identity},
        {{"gzip"}, gzipStream, BodyDecoding::notDecoded},
        {{"x-gzip"}, gzipStream, BodyDecoding::notDecoded},
        {{"gzip"}, "<!doctype html>", BodyDecoding::decoded},
        {{"gzip"}, "", BodyDecoding::decoded},
        {{"gzip"}, "\x1f", BodyDecoding::decoded},
        {{"gzip"}, zlibDefault, BodyDecoding::decoded},
        {{"deflate"}, zlibDefault, BodyDecoding::notDecoded},
        {{"deflate"}, zlibFastest, BodyDecoding::notDecoded},
        {{"deflate"}, zlibBest, BodyDecoding::notDecoded},
        {{"deflate"}, "\x78\x9d"s, BodyDecoding::decoded},
        {{"deflate"}, "\x78"s, BodyDecoding::decoded},
        {{"deflate"}, "<html>", BodyDecoding::decoded},
        {{"deflate"}, gzipStream, BodyDecoding::decoded},
        {{"br"}, "<html>", BodyDecoding::unverified},
        {{"gzip", "br"}, gzipStream, BodyDecoding::unverified},
        {{"gzip", "gzip"}, "<html>", BodyDecoding::unverified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.codings) + " " + testing::PrintToString(c.body));
        EXPECT_EQ(judgeBodyDecoding(c.codings, c.body), c.expected);
    }
}

TEST(HeaderByteCount, EstimateAndClamp) {
    EXPECT_EQ(HeaderByteCount::estimated({}),
              HeaderByteCount(16, HeaderByteCount::Measurement::estimated));
    EXPECT_EQ(HeaderByteCount::estimated({{"content-type", "text/html"}, {"x", "\u00e9"}}).bytes,
              16 + (12 + 9 + 4) + (1 + 2 + 4));
    EXPECT_EQ(HeaderByteCount(-5, HeaderByteCount::Measurement::measured).bytes, 0);

    const HeaderByteCount stored(512, HeaderByteCount::Measurement::measured);
    EXPECT_EQ(writeJSON(json::encode(stored)), R"({"bytes":512,"measurement":"measured"})");
    EXPECT_EQ(decodeStoredJSON<HeaderByteCount>(R"({"bytes":-3,"measurement":"estimated"})").bytes,
              -3);
    EXPECT_THROW(decodeStoredJSON<HeaderByteCount>(R"({"bytes":3})"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<HeaderByteCount>(R"({"bytes":3,"measurement":"guessed"})"),
                 DecodeError);
}

TEST(ResponseSizeHeuristics, ClampsTheThreshold) {
    EXPECT_EQ(ResponseSizeHeuristics().largeHTMLKilobytes, 1000);
    EXPECT_EQ(ResponseSizeHeuristics().largeHTMLBytes(), 1'000'000);
    EXPECT_EQ(ResponseSizeHeuristics(-5).largeHTMLKilobytes, 0);
    EXPECT_EQ(ResponseSizeHeuristics(7000).largeHTMLKilobytes, 5000);
    EXPECT_TRUE(ResponseSizeHeuristics::isValidKilobytes(0));
    EXPECT_TRUE(ResponseSizeHeuristics::isValidKilobytes(5000));
    EXPECT_FALSE(ResponseSizeHeuristics::isValidKilobytes(5001));
    EXPECT_FALSE(ResponseSizeHeuristics::isValidKilobytes(-1));

    EXPECT_EQ(writeJSON(json::encode(ResponseSizeHeuristics(250))),
              R"({"largeHTMLKilobytes":250})");
    // A stored value stays as stored; the byte threshold never overflows.
    const auto stored =
        decodeStoredJSON<ResponseSizeHeuristics>(R"({"largeHTMLKilobytes":9223372036854775807})");
    EXPECT_EQ(stored.largeHTMLKilobytes, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(stored.largeHTMLBytes(), 5'000'000);
    EXPECT_THROW(decodeStoredJSON<ResponseSizeHeuristics>(R"({"largeHTMLKilobytes":"1000"})"),
                 DecodeError);
    EXPECT_THROW(decodeStoredJSON<ResponseSizeHeuristics>(R"({})"), DecodeError);
}

} // namespace
} // namespace vantorel
