#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/SocialMetadata.h>
#include <VantorelCore/Page/SocialTag.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

SocialTag tag(std::string property, std::optional<std::string> content) {
    return {.property = std::move(property), .content = std::move(content)};
}

TEST(SocialTag, TrimmedContentAndPrefixes) {
    EXPECT_EQ(tag("og:title", "  Hello\n").trimmedContent(), "Hello");
    EXPECT_FALSE(tag("og:title", " \u00A0\t\n").trimmedContent());
    EXPECT_FALSE(tag("og:title", std::nullopt).trimmedContent());
    EXPECT_TRUE(tag("og:title", "").isOpenGraph());
    EXPECT_TRUE(tag("twitter:card", "").isTwitter());
    EXPECT_FALSE(tag("twitter:card", "").isOpenGraph());
    EXPECT_TRUE(SocialTag::isSocialProperty("twitter:image"));
    EXPECT_FALSE(SocialTag::isSocialProperty("article:author"));
}

TEST(SocialTag, JSONLeavesOutAbsentContent) {
    const SocialTag bare{.property = "og:title", .attribute = SocialTag::Attribute::name};
    EXPECT_EQ(writeJSON(bare.toJSON()), R"({"attribute":"name","property":"og:title"})");
    const SocialTag cut{
        .property = "og:description", .content = std::string(2000, 'x'), .contentLength = 2100};
    EXPECT_EQ(json::decode<SocialTag>(cut.toJSON()), cut);
    EXPECT_EQ(cut.toJSON().at("contentLength"), 2100);
    EXPECT_THROW(decodeStoredJSON<SocialTag>(R"({"property":"og:title","attribute":"content"})"),
                 DecodeError);
    EXPECT_THROW(decodeStoredJSON<SocialTag>(R"({"property":"og:title"})"), DecodeError);
}

TEST(SocialMetadata, FirstTagOfANameCounts) {
    const SocialMetadata metadata{
        {tag("og:title", "  "), tag("og:title", "Second"), tag("twitter:title", "X")}};
    EXPECT_FALSE(metadata.content("og:title"));
    EXPECT_EQ(metadata.missingOpenGraphProperties(),
              (std::vector<std::string>{"og:title", "og:type", "og:image", "og:url"}));
    EXPECT_EQ(metadata.openGraphTags().size(), 2u);
    EXPECT_EQ(metadata.twitterTags().size(), 1u);
    EXPECT_EQ(metadata.tag("og:title")->content, "  ");
    EXPECT_FALSE(metadata.tag("og:TITLE"));
}

TEST(SocialMetadata, OpenGraphSummaries) {
    EXPECT_EQ(SocialMetadata{}.summary().openGraph, "None");

    const SocialMetadata blank{{tag("og:title", "  ")}};
    EXPECT_EQ(blank.summary().openGraph,
              "1 tag; missing or empty: og:title, og:type, og:image, og:url");
    EXPECT_FALSE(blank.hasOpenGraph());

    const SocialMetadata complete{{tag("og:title", "T"), tag("og:type", "website"),
                                   tag("og:image", "/i.png"), tag("og:url", "https://e/")}};
    EXPECT_EQ(complete.summary().openGraph, "4 tags");
    EXPECT_TRUE(complete.hasOpenGraph());
}

TEST(SocialMetadata, XCardSummaries) {
    struct Case {
        const char* what;
        std::vector<SocialTag> tags;
        const char* expected;
    };
    const std::string longCard(130, 'c');
    const Case cases[] = {
        {"the last card tag counts, and it is empty",
         {tag("twitter:card", "summary"), tag("twitter:card", " ")},
         "Empty"},
        {"card tag without content", {tag("twitter:card", std::nullopt)}, "Empty"},
        {"white space collapsed", {tag("twitter:card", " summary \n  large ")}, "summary large"},
        {"no card, every fallback present",
         {tag("og:type", "article"), tag("og:title", "T"), tag("og:description", "D")},
         "None (Open Graph fallback applies)"},
        {"no card, a fallback missing", {tag("og:type", "article"), tag("og:title", "T")}, "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocialMetadata{c.tags}.summary().xCard, c.expected) << c.what;

    const auto cut = SocialMetadata{{tag("twitter:card", longCard)}}.summary().xCard;
    EXPECT_EQ(cut, std::string(119, 'c') + "\u2026");

    const SocialMetadata twoCards{{tag("twitter:card", "summary"), tag("twitter:card", "")}};
    EXPECT_FALSE(twoCards.twitterCard());
    EXPECT_EQ(twoCards.twitterCardTag()->content, "");
}

TEST(SocialMetadata, MissingCardPropertiesWithFallbacks) {
    const SocialMetadata withOpenGraphTitle{{tag("og:title", "Title")}};
    EXPECT_EQ(withOpenGraphTitle.missingCardProperties("Summary_Large_Image"),
              std::vector<std::string>{});
    EXPECT_EQ(withOpenGraphTitle.cardValue("twitter:title"), "Title");

    const SocialMetadata none{};
    EXPECT_EQ(none.missingCardProperties("summary"), std::vector<std::string>{"twitter:title"});
    EXPECT_FALSE(none.missingCardProperties("app")) << "no requirements, not an empty list";
    EXPECT_FALSE(none.missingCardProperties("player"));
    EXPECT_FALSE(none.cardValue("twitter:site")) << "no fallback for this property";

    const SocialMetadata own{{tag("twitter:title", " X "), tag("og:title", "O")}};
    EXPECT_EQ(own.cardValue("twitter:title"), "X");
}

} // namespace
} // namespace vantorel
