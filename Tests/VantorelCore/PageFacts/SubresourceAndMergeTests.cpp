#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/PageFacts/HTTPSubresource.h>
#include <VantorelCore/PageFacts/NavigationElement.h>
#include <VantorelCore/PageFacts/PageHygieneFacts.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Kind = HTTPSubresource::Kind;
using MixedContent::Handling;
using MixedContent::Reason;

HTTPSubresource subresource(std::string url, Kind kind, std::optional<bool> afterMetaPolicy = {}) {
    return HTTPSubresource{.url = std::move(url),
                           .kind = kind,
                           .element = "video",
                           .attribute = "src",
                           .afterMetaPolicy = afterMetaPolicy};
}

TEST(HTTPSubresource, DeduplicationKey) {
    HTTPSubresource a = subresource("http://a.example/v.mp4", Kind::video, true);
    EXPECT_EQ(a.deduplicationKey(), "http://a.example/v.mp4|video|video|src||");
    HTTPSubresource b = a;
    b.source = LinkSource::both;
    b.afterMetaPolicy.reset();
    EXPECT_EQ(a.deduplicationKey(), b.deduplicationKey());
    b.crossOrigin = false;
    EXPECT_NE(a.deduplicationKey(), b.deduplicationKey());
    b.destination = "image";
    EXPECT_EQ(b.deduplicationKey(), "http://a.example/v.mp4|video|video|src|image|false");
}

TEST(HTTPSubresource, MixedContentHandling) {
    using Policy = std::optional<UpgradeInsecureRequests>;
    const Policy header = UpgradeInsecureRequests::httpHeader;
    const Policy meta = UpgradeInsecureRequests::meta;
    struct Case {
        HTTPSubresource record;
        Policy policy;
        std::pair<Handling, Reason> expected;
    };
    HTTPSubresource preloadFont = subresource("http://a.example/f", Kind::preload);
    preloadFont.destination = "font";
    HTTPSubresource preloadImage = subresource("http://a.example/i", Kind::preload);
    preloadImage.destination = "image";
    HTTPSubresource corsPoster = subresource("http://a.example/p.jpg", Kind::poster);
    corsPoster.crossOrigin = true;
    const std::vector<Case> cases{
        {subresource("http://a.example/f.woff", Kind::font),
         header,
         {Handling::policyUpgrade, Reason::upgradeInsecureRequests}},
        {subresource("http://a.example/f.woff", Kind::font, true),
         meta,
         {Handling::policyUpgrade, Reason::upgradeInsecureRequests}},
        {subresource("http://a.example/f.woff", Kind::font, false),
         meta,
         {Handling::blocked, Reason::blockableType}},
        {subresource("http://a.example/v.mp4", Kind::video),
         meta,
         {Handling::autoupgrade, Reason::upgradeableMedia}},
        {subresource("http://a.example/a.mp3", Kind::audio),
         {},
         {Handling::autoupgrade, Reason::upgradeableMedia}},
        {subresource("http://a.example/p.jpg", Kind::poster),
         {},
         {Handling::autoupgrade, Reason::upgradeableImage}},
        {subresource("http://a.example/b.png", Kind::cssImage),
         {},
         {Handling::autoupgrade, Reason::upgradeableImage}},
        {subresource("http://10.0.0.1/p.jpg", Kind::poster),
         {},
         {Handling::blocked, Reason::ipAddressHost}},
        {subresource("http://[2001:db8::1]/p.jpg", Kind::poster),
         {},
         {Handling::blocked, Reason::ipAddressHost}},
        {subresource("http://0x7f.1/v.mp4", Kind::video),
         {},
         {Handling::blocked, Reason::ipAddressHost}},
        {corsPoster, {}, {Handling::specUnclear, Reason::crossOrigin}},
        {preloadFont, {}, {Handling::blocked, Reason::blockableType}},
        {preloadImage, {}, {Handling::autoupgrade, Reason::upgradeableImage}},
        {subresource("http://a.example/p", Kind::preload),
         {},
         {Handling::blocked, Reason::blockableType}},
        {subresource("http://a.example/t.vtt", Kind::track),
         {},
         {Handling::blocked, Reason::blockableType}},
        {subresource("http://a.example/i.css", Kind::cssImport),
         {},
         {Handling::blocked, Reason::blockableType}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.record.mixedContentHandling(c.policy), c.expected)
            << c.record.deduplicationKey();
}

TEST(HTTPSubresource, MergeKeepsRenderedOrderAndServedMarks) {
    const auto a = subresource("http://a.example/a", Kind::audio, true);
    const auto b = subresource("http://a.example/b", Kind::audio, true);
    auto bRendered = subresource("http://a.example/b", Kind::audio, false);
    const auto c = subresource("http://a.example/c", Kind::audio, true);
    for (const bool servedMetaPolicy : {false, true}) {
        const auto merged = HTTPSubresource::merge({a, b}, {bRendered, c}, servedMetaPolicy);
        ASSERT_EQ(merged.size(), 3u);
        EXPECT_EQ(merged[0].url, b.url);
        EXPECT_EQ(merged[0].source, LinkSource::both);
        EXPECT_EQ(merged[0].afterMetaPolicy, true);
        EXPECT_EQ(merged[1].url, c.url);
        EXPECT_EQ(merged[1].source, LinkSource::rendered);
        EXPECT_EQ(merged[1].afterMetaPolicy, servedMetaPolicy ? std::optional(true) : std::nullopt);
        EXPECT_EQ(merged[2].url, a.url);
        EXPECT_EQ(merged[2].source, LinkSource::raw);
        EXPECT_EQ(merged[2].afterMetaPolicy, true);
    }
}

TEST(HTTPSubresource, JSON) {
    HTTPSubresource full = subresource("http://a.example/f", Kind::preload, true);
    full.destination = "image";
    full.crossOrigin = false;
    full.source = LinkSource::rendered;
    for (const auto& original : {full, subresource("http://a.example/x", Kind::cssImage)})
        EXPECT_EQ(decodeStoredJSON<HTTPSubresource>(writeJSON(original.toJSON())), original);
    EXPECT_EQ(writeJSON(subresource("u", Kind::cssImport).toJSON()),
              R"({"attribute":"src","element":"video","kind":"css_import","url":"u"})");
    EXPECT_THROW(decodeStoredJSON<HTTPSubresource>(
                     R"({"url":"u","kind":"image","element":"img","attribute":"src"})"),
                 DecodeError);
    EXPECT_THROW(
        decodeStoredJSON<HTTPSubresource>(
            R"({"url":"u","kind":"font","element":"style","attribute":"x","source":"served"})"),
        DecodeError);
    EXPECT_EQ(HTTPSubresource::preloadDestinations().size(), 6u);
    EXPECT_TRUE(HTTPSubresource::modulePreloadDestinations().contains("audioworklet"));
}

NavigationElement navigation(std::string value, std::optional<std::int64_t> valueLength = {},
                             std::optional<std::string> text = {}) {
    return NavigationElement{.kind = NavigationElement::Kind::scriptNavigation,
                             .element = "button",
                             .attribute = "onclick",
                             .value = std::move(value),
                             .valueLength = valueLength,
                             .target = "https://example.com/next",
                             .text = std::move(text)};
}

TEST(NavigationElement, MergeIgnoresLengthAndTextAndKeepsServedOnlyLast) {
    const auto servedOnly = navigation("go('/old')");
    const auto shared = navigation("go('/next')", 300, "Next");
    const auto renderedShared = navigation("go('/next')");
    const auto renderedOnly = navigation("go('/new')");
    const auto merged = NavigationElement::merge({servedOnly, shared},
                                                 {renderedShared, renderedOnly, renderedOnly});
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].source, LinkSource::both);
    EXPECT_EQ(merged[0].valueLength, std::nullopt);
    EXPECT_EQ(merged[1].source, LinkSource::rendered);
    EXPECT_EQ(merged[2], merged[1]); // duplicates within a list remain
    EXPECT_EQ(merged[3].value, "go('/old')");
    EXPECT_EQ(merged[3].source, LinkSource::raw);
    EXPECT_EQ(shared.mergeKey(), "script_navigation\x1F"
                                 "button\x1F"
                                 "onclick\x1Fgo('/next')\x1F"
                                 "https://example.com/next\x1F");
    EXPECT_TRUE(NavigationElement::isAnchor(NavigationElement::Kind::anchorJavaScriptHref));
    EXPECT_FALSE(NavigationElement::isAnchor(NavigationElement::Kind::hashRoute));
    EXPECT_LT(NavigationElement::Kind::anchorWithoutHref, NavigationElement::Kind::hashRoute);
}

TEST(NavigationElement, EvidenceRecordHasNineCellsWithNullsForAbsentValues) {
    NavigationElement merged = navigation("go('/next')", 412);
    merged.source = LinkSource::rendered;
    EXPECT_EQ(merged.evidenceRecord(),
              (EvidenceRecord{{"kind", EvidenceScalar::text("script_navigation")},
                              {"element", EvidenceScalar::text("button")},
                              {"attribute", EvidenceScalar::text("onclick")},
                              {"value", EvidenceScalar::text("go('/next')")},
                              {"target", EvidenceScalar::text("https://example.com/next")},
                              {"value_length", EvidenceScalar::integer(412)},
                              {"route", EvidenceScalar::null()},
                              {"text", EvidenceScalar::null()},
                              {"element_source", EvidenceScalar::text("rendered")}}));
    EXPECT_EQ(navigation("x").evidenceRecord().at("element_source"), EvidenceScalar::null());
}

TEST(NavigationElement, JSON) {
    NavigationElement route{.kind = NavigationElement::Kind::hashRoute,
                            .element = "a",
                            .attribute = "href",
                            .value = "#/shop",
                            .target = "https://example.com/",
                            .route = "#/shop",
                            .source = LinkSource::both};
    for (const auto& original : {route, navigation("x", 1000, "t")})
        EXPECT_EQ(decodeStoredJSON<NavigationElement>(writeJSON(original.toJSON())), original);
    EXPECT_FALSE(navigation("x").toJSON().contains("valueLength"));
    for (
        const char* bad :
        {R"({"kind":"hash","element":"a","attribute":"href","value":"v","target":"t"})",
         R"({"kind":"hash_route","element":"a","attribute":"href","value":"v","target":"t","source":"x"})",
         R"({"kind":"hash_route","element":"a","attribute":"href","value":"v"})",
         R"({"kind":"hash_route","element":"a","attribute":"href","value":"v","target":"t","valueLength":"3"})"})
        EXPECT_THROW(decodeStoredJSON<NavigationElement>(bad), DecodeError) << bad;
}

TEST(LoadMoreControl, MatchedPhrases) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Load More", "load more"},
        {"LOAD MORE \u2026", "load more"},
        {"Load more products", "load more"},
        {"More results (12)", "more results"},
        {"Loadmore", std::nullopt},
        {"Show more", std::nullopt},
        {"N\xC3\xA4"
         "chste Seite",
         "nachste seite"},
        {"Older  Posts!", "older posts"},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LoadMoreControl::matchedPhrase(text), expected) << text;
}

TEST(RelPaginationLink, PaginationRel) {
    using Tokens = std::set<std::string, std::less<>>;
    EXPECT_EQ(RelPaginationLink::paginationRel(Tokens{"next", "prev"}), "next");
    EXPECT_EQ(RelPaginationLink::paginationRel(Tokens{"previous"}), "prev");
    EXPECT_EQ(RelPaginationLink::paginationRel(Tokens{"prev", "nofollow"}), "prev");
    EXPECT_EQ(RelPaginationLink::paginationRel(Tokens{"nextpage"}), std::nullopt);
    EXPECT_EQ(RelPaginationLink::paginationRel(Tokens{}), std::nullopt);
}

TEST(PageHygieneFacts, MergesOfControlsAndFrames) {
    const LoadMoreControl button{.element = "button", .text = "Load more", .phrase = "load more"};
    const LoadMoreControl link{.element = "a", .text = "Load more", .phrase = "load more"};
    const auto controls = LoadMoreControl::merge({link, button}, {button});
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].element, "button");
    EXPECT_EQ(controls[0].source, LinkSource::both);
    EXPECT_EQ(controls[1].element, "a");
    EXPECT_EQ(controls[1].source, LinkSource::raw);

    const FrameReference servedFrame{
        .url = "http://a.example/f", .element = "iframe", .afterMetaPolicy = true};
    const FrameReference renderedFrame{
        .url = "http://a.example/g", .element = "iframe", .afterMetaPolicy = true};
    for (const bool servedMetaPolicy : {false, true}) {
        const auto frames = FrameReference::merge({servedFrame}, {renderedFrame}, servedMetaPolicy);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].source, LinkSource::rendered);
        EXPECT_EQ(frames[0].afterMetaPolicy, servedMetaPolicy ? std::optional(true) : std::nullopt);
        EXPECT_EQ(frames[1].url, servedFrame.url);
        EXPECT_EQ(frames[1].source, LinkSource::raw);
    }
}

TEST(PageHygieneFacts, JSONWritesEmptyListsAndRejectsBadRawValues) {
    EXPECT_EQ(writeJSON(PageHygieneFacts{}.toJSON()),
              R"({"httpFrames":[],"loadMoreControls":[],"relPagination":[]})");
    const PageHygieneFacts full{
        .relPagination = {{"next", "https://a.example/2",
                           RelPaginationLink::Place::httpLinkHeader}},
        .loadMoreControls = {{"button", "Load more", "load more", LinkSource::rendered}},
        .httpFrames = {{"http://a.example/f", "frame", LinkSource::both, false}},
    };
    EXPECT_EQ(decodeStoredJSON<PageHygieneFacts>(writeJSON(full.toJSON())), full);
    EXPECT_THROW(
        decodeStoredJSON<PageHygieneFacts>(R"({"relPagination":[],"loadMoreControls":[]})"),
        DecodeError);
    EXPECT_THROW(
        decodeStoredJSON<PageHygieneFacts>(
            R"({"relPagination":[{"rel":"next","href":"h","place":"header"}],"loadMoreControls":[],"httpFrames":[]})"),
        DecodeError);
}

} // namespace
} // namespace vantorel
