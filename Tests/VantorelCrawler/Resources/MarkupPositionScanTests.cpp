#include <VantorelCrawler/Resources/MarkupPositionScan.h>

#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

using Kind = MarkupPositions::Kind;
using Element = MarkupPositions::Element;

// The element of `kind` that begins at the first occurrence of `tag` in the body.
Element at(const std::string& body, const std::string& tag, Kind kind, std::size_t length = 0) {
    const auto start = body.find(tag);
    return {kind, static_cast<std::int64_t>(start),
            static_cast<std::int64_t>(start + (length ? length : tag.size()))};
}

TEST(MarkupPositionScan, RecognisesEachKindByItsAttributes) {
    struct Case {
        std::string tag;
        bool recorded;
    };
    const std::vector<Case> cases{
        {R"(<link rel="alternate Canonical" href="/a">)", true},
        {R"(<link rel="CANONICAL" href="">)", true},
        {R"(<link rel="canonical-url" href="/a">)", false},
        {R"(<link rel="canonical" href>)", false},
        {R"(<link rel="canonical">)", false},
        {R"(<meta name=" GoogleBot " content="noindex">)", true},
        {R"(<meta name="robots" content="">)", true},
        {R"(<meta name="robots">)", false},
        {R"(<meta name="description" content="x">)", false},
        {R"(<script type="application/ld+json; charset=utf-8">{}</script>)", true},
        {R"(<script type=" APPLICATION/LD+JSON ">{}</script>)", true},
        {R"(<script type=";application/ld+json">{}</script>)", true},
        {R"(<script>{}</script>)", false},
        {R"(<script type="application/json">{}</script>)", false},
        {R"(<script type="text/javascript">{}</script>)", false},
    };
    for (const auto& [tag, recorded] : cases) {
        const std::string body = "<html><head>" + tag + "</head></html>";
        const auto positions = scanMarkupPositions(body);
        EXPECT_EQ(positions.status, MarkupPositions::Status::located) << tag;
        EXPECT_EQ(positions.elements.size(), recorded ? 1u : 0u) << tag;
        if (recorded && !positions.elements.empty()) {
            EXPECT_EQ(positions.elements[0].start, 12) << tag;
            EXPECT_EQ(positions.elements[0].end, static_cast<std::int64_t>(12 + tag.size())) << tag;
        }
    }
}

TEST(MarkupPositionScan, OffsetsInDocumentOrderAcrossHeadAndBody) {
    const std::string body = "<!doctype html><html><head><title>é</title>"
                             "<meta name=robots content=noindex>"
                             "<script type=application/ld+json>{\"a\":\"</p>\"}</script></head>"
                             "<body><p>ü</p><link rel=canonical href=/x /></body></html>";
    const auto positions = scanMarkupPositions(body);
    EXPECT_EQ(
        positions.elements,
        (std::vector<Element>{
            at(body, "<meta name=robots content=noindex>", Kind::robotsMeta),
            at(body, "<script type=application/ld+json>{\"a\":\"</p>\"}</script>", Kind::jsonLD),
            at(body, "<link rel=canonical href=/x />", Kind::canonical),
        }));
    EXPECT_FALSE(positions.capped);
}

TEST(MarkupPositionScan, TagsInsideCommentsAndRawTextAreNotElements) {
    const std::string canonical = R"(<link rel="canonical" href="/a">)";
    for (const auto& wrapped :
         {"<!-- " + canonical + " -->", "<title>" + canonical + "</title>",
          "<textarea>" + canonical + "</textarea>", "<script>var s='" + canonical + "';</script>",
          "<style>/*" + canonical + "*/</style>"}) {
        EXPECT_TRUE(scanMarkupPositions("<head>" + wrapped + "</head>").elements.empty())
            << wrapped;
    }
}

TEST(MarkupPositionScan, MissingScriptEndTagRunsToTheEnd) {
    const std::string body = "<p>x</p><script type=\"application/ld+json\">{\"@type\":\"Thing\"";
    const auto positions = scanMarkupPositions(body);
    ASSERT_EQ(positions.elements.size(), 1u);
    EXPECT_EQ(positions.elements[0].start, 8);
    EXPECT_EQ(positions.elements[0].end, static_cast<std::int64_t>(body.size()));
}

TEST(MarkupPositionScan, TwentyPerKind) {
    std::string body = "<head>";
    for (int i = 0; i < 25; ++i)
        body += "<link rel=canonical href=/" + std::to_string(i) + ">";
    body += "<meta name=robots content=none>";
    const auto positions = scanMarkupPositions(body);
    EXPECT_TRUE(positions.capped);
    ASSERT_EQ(positions.elements.size(), 21u);
    EXPECT_EQ(positions.elements[19].kind, Kind::canonical);
    EXPECT_EQ(positions.elements[20],
              at(body, "<meta name=robots content=none>", Kind::robotsMeta));
}

TEST(MarkupPositionScan, BodyCutInsideACharacterKeepsItsOffsets) {
    const std::string tag = "<link rel=canonical href=/a>";
    std::string body = "<p>" + tag + "€";
    body.pop_back(); // two of the euro sign's three bytes remain
    const auto positions = scanMarkupPositions(body);
    EXPECT_EQ(positions.status, MarkupPositions::Status::located);
    EXPECT_EQ(positions.elements, (std::vector{at(body, tag, Kind::canonical)}));
}

TEST(MarkupPositionScan, DecodingLeavesOnlyAnIncompleteLastCharacterOut) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"", ""},
        {"abc", "abc"},
        {"ab\xE2\x82\xAC", "ab\xE2\x82\xAC"},         // complete three-byte character
        {"ab\xE2\x82", "ab"},                         // cut three-byte character
        {"ab\xF0\x9F\x98", "ab"},                     // cut four-byte character
        {"ab\xC3", "ab"},                             // cut two-byte character
        {"ab\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80"}, // complete four-byte character
        {"ab\x80\x80\x80", std::nullopt},             // three continuation bytes: kept, invalid
        {"caf\xE9 au lait", std::nullopt},            // ISO 8859-1
        {"\x1F\x8B\x08\x00", std::nullopt},           // gzip data
        {"ab\xC0", std::nullopt},                     // not a lead byte: kept, invalid
    };
    for (const auto& [bytes, expected] : cases) {
        const auto text = decodeUTF8IgnoringCutTail(bytes);
        EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, expected);
    }
    EXPECT_EQ(scanMarkupPositions("caf\xE9<link rel=canonical href=/>"),
              MarkupPositions::unavailable());
    EXPECT_EQ(scanMarkupPositions("").status, MarkupPositions::Status::located);
}

} // namespace
} // namespace vantorel
