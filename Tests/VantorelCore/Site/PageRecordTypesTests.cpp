#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(Truncation, OrdersByDeclarationAndReadsExactRawValues) {
    std::vector<Truncation> kinds{Truncation::links, Truncation::body, Truncation::jsonLD};
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector{Truncation::body, Truncation::links, Truncation::jsonLD}));
    EXPECT_LT(Truncation::navigationElements, Truncation::httpSubresources);
    EXPECT_EQ(allCases<Truncation>().size(), 12u);
    EXPECT_EQ(fromRawValue<Truncation>("json_ld"), Truncation::jsonLD);
    EXPECT_FALSE(fromRawValue<Truncation>("jsonLD"));
    EXPECT_THROW(json::decode<std::vector<Truncation>>(Json::parse(R"(["body","jsonLD"])")),
                 DecodeError);
}

TEST(LinkSource, RawValues) {
    EXPECT_EQ(allCases<LinkSource>(),
              (std::array{LinkSource::raw, LinkSource::rendered, LinkSource::both}));
    EXPECT_EQ(rawValue(LinkSource::rendered), "rendered");
    EXPECT_FALSE(fromRawValue<LinkSource>("Raw"));
}

TEST(RedirectHop, KeepsAtMost8192CharactersOfATarget) {
    const std::string prefix = "https://example.com/";
    const auto target = [&](std::size_t characters, std::string_view filler) {
        std::string text = prefix;
        while (text.size() < prefix.size() + (characters - prefix.size()) * filler.size())
            text += filler;
        return text;
    };

    const auto cut = RedirectHop::keepingTarget("https://a/", 301, target(9000, "a"));
    EXPECT_EQ(cut.target->size(), 8192u);
    EXPECT_EQ(cut.targetLength, 9000);

    const auto exact = RedirectHop::keepingTarget("https://a/", 301, target(8192, "a"));
    EXPECT_EQ(exact.target->size(), 8192u);
    EXPECT_FALSE(exact.targetLength);

    // Characters, not bytes: "é" written as e and a combining accent is one.
    const auto accents = RedirectHop::keepingTarget("https://a/", 302, target(9000, "e\xCC\x81"));
    EXPECT_EQ(accents.targetLength, 9000);
    EXPECT_EQ(accents.target->size(), prefix.size() + (8192 - prefix.size()) * 3);

    const auto none = RedirectHop::keepingTarget("https://a/", 302, std::nullopt);
    EXPECT_FALSE(none.target);
    EXPECT_FALSE(none.targetLength);
}

TEST(RedirectHop, JSONWritesOptionalKeysOnlyWhenPresent) {
    const RedirectHop bare{.url = "https://a/", .statusCode = 301};
    EXPECT_EQ(writeJSON(bare.toJSON()), R"({"statusCode":301,"url":"https://a/"})");
    EXPECT_EQ(decodeStoredJSON<RedirectHop>(writeJSON(bare.toJSON())), bare);

    const RedirectHop full{
        .url = "https://a/", .statusCode = 308, .target = "https://b/", .targetLength = 9000};
    EXPECT_EQ(writeJSON(full.toJSON()),
              R"({"statusCode":308,"target":"https://b/","targetLength":9000,"url":"https://a/"})");
    EXPECT_EQ(decodeStoredJSON<RedirectHop>(writeJSON(full.toJSON())), full);

    EXPECT_EQ(decodeStoredJSON<RedirectHop>(
                  R"({"url":"https://a/","statusCode":301,"target":null,"extra":true})"),
              bare);
    for (const char* text :
         {R"({"statusCode":301})", R"({"url":"https://a/"})",
          R"({"url":"https://a/","statusCode":"301"})",
          R"({"url":"https://a/","statusCode":301.5})",
          R"({"url":"https://a/","statusCode":301,"targetLength":true})", R"(["https://a/",301])"})
        EXPECT_THROW(decodeStoredJSON<RedirectHop>(text), DecodeError) << text;
}

TEST(HreflangAlternate, DerivedValuesAndJSON) {
    const HreflangAlternate element{.lang = "de", .href = "https://example.com/de/"};
    EXPECT_EQ(element.sourceLabel(), "html");
    EXPECT_EQ(element.hrefAsWritten(), "https://example.com/de/");
    EXPECT_EQ(writeJSON(element.toJSON()), R"({"href":"https://example.com/de/","lang":"de"})");
    EXPECT_EQ(decodeStoredJSON<HreflangAlternate>(writeJSON(element.toJSON())), element);

    const HreflangAlternate header{.lang = "x-default",
                                   .href = "https://example.com/",
                                   .writtenHref = "/",
                                   .source = HreflangAlternate::Source::httpLinkHeader};
    EXPECT_EQ(header.sourceLabel(), "http_link_header");
    EXPECT_EQ(header.hrefAsWritten(), "/");
    EXPECT_EQ(writeJSON(header.toJSON()),
              R"({"href":"https://example.com/","lang":"x-default","source":"http_link_header",)"
              R"("writtenHref":"/"})");
    EXPECT_EQ(decodeStoredJSON<HreflangAlternate>(writeJSON(header.toJSON())), header);

    EXPECT_THROW(decodeStoredJSON<HreflangAlternate>(R"({"lang":"de","href":"x","source":"html"})"),
                 DecodeError);
    EXPECT_THROW(decodeStoredJSON<HreflangAlternate>(R"({"lang":"de"})"), DecodeError);
    EXPECT_NE(element, header);
}

} // namespace
} // namespace vantorel
