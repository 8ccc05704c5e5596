#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/PageFacts/DocumentFacts.h>
#include <VantorelCore/PageFacts/LanguageTag.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(LanguageTag, Validity) {
    for (const char* valid :
         {"en", "EN-US", "zh-Hant-TW", "de-CH-1901", "en-a-bbb-x-ccc", "x-whatever", "i-klingon",
          "x-default", "zh-yue", "sl-rozaj-biske", "es-419", "zh-min-nan", "en-GB-oed", "de-1996",
          "en-a-bbb-b-ccc-dddddddd", "zh-cmn-Hans-CN", "sgn-BE-FR", "x-a"}) {
        EXPECT_TRUE(LanguageTag::isValid(valid)) << valid;
    }
    for (const char* invalid :
         {"", "e", "engl", "en-", "en--us", "en_us", "en-a", "en-a-b", "en-a-bb-a-cc", "en-x",
          "i-foo", "123", "fr-\xC3\xA9t\xC3\xA9", " en", "en ", "-en", "en-US-Latn", "abcdefghi",
          "x", "x-abcdefghi", "en-a-bb-x", "en-aaa-bbb-ccc-ddd", "en-123456789",
          // The Kelvin sign lower-cases to an ASCII "k", yet is no ASCII letter.
          "\u212Aa", "de-\u212Ak"}) {
        EXPECT_FALSE(LanguageTag::isValid(invalid)) << invalid;
    }
}

TEST(LanguageTag, PrimaryLanguage) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {" En-Gb ", "en"},           {"EN-us", "en"},
        {"sgn-be-fr", "sgn"},        {"i-klingon", std::nullopt},
        {"x-default", std::nullopt}, {" X-Default\n", std::nullopt},
        {"x-foo", std::nullopt},     {"en_us", std::nullopt},
        {"", std::nullopt},          {"zh-yue-HK", "zh"},
        {"\u212Aa", std::nullopt},
    };
    for (const auto& [tag, expected] : cases)
        EXPECT_EQ(LanguageTag::primaryLanguage(tag), expected) << tag;
    EXPECT_FALSE(LanguageTag::isValid(" En-Gb "));
    EXPECT_EQ(LanguageTag::grandfatheredTags().size(), 26u);
}

DocumentFacts facts(std::optional<std::string> lang, std::int64_t viewportCount,
                    std::optional<std::string> viewport) {
    DocumentFacts result;
    result.htmlLang = std::move(lang);
    result.viewportCount = viewportCount;
    result.viewport = std::move(viewport);
    return result;
}

TEST(DocumentFacts, DescriptionsOfLanguageAndViewport) {
    EXPECT_EQ(facts(std::nullopt, 0, std::nullopt).htmlLangDescription(), "Missing");
    EXPECT_EQ(facts("   ", 0, std::nullopt).htmlLangDescription(), "Empty (language unknown)");
    EXPECT_EQ(facts("   ", 0, std::nullopt).trimmedHTMLLang(), std::nullopt);
    EXPECT_EQ(facts(" de ", 0, std::nullopt).htmlLangDescription(), " de ");
    EXPECT_EQ(facts(" de ", 0, std::nullopt).trimmedHTMLLang(), "de");

    EXPECT_EQ(facts(std::nullopt, 0, std::nullopt).viewportDescription(), "Missing");
    const auto empty = facts(std::nullopt, 1, "");
    EXPECT_EQ(empty.viewportDescription(), "No content");
    EXPECT_FALSE(empty.hasViewport());
    EXPECT_EQ(facts(std::nullopt, 2, "width=device-width").viewportDescription(),
              "width=device-width (2 viewport tags)");
    EXPECT_TRUE(facts(std::nullopt, 1, "width=device-width").hasViewport());
}

TEST(DocumentFacts, DetailLinesNameTheServedHTMLWhereItDiffers) {
    using Line = DocumentFacts::DetailLine;
    EXPECT_TRUE(DocumentFacts::detailLines(std::nullopt, DocumentFacts{}, 0).empty());

    DocumentFacts rendered = facts("en", 1, "width=device-width");
    rendered.titleCount = 2;
    rendered.emptyH1Count = 2;
    DocumentFacts served = facts(std::nullopt, 1, "width=device-width");
    served.titleCount = 1;
    EXPECT_EQ(DocumentFacts::detailLines(rendered, served, 3),
              (std::vector<Line>{{"HTML lang", "en; served HTML: Missing"},
                                 {"Viewport", "width=device-width"},
                                 {"Title elements", "2; served HTML: 1"},
                                 {"Empty H1", "2 of 3 <h1> elements"}}));

    DocumentFacts plain = facts("en", 0, std::nullopt);
    plain.metaDescriptionCount = 1;
    DocumentFacts servedMany = facts("en", 1, std::nullopt);
    servedMany.metaDescriptionCount = 3;
    EXPECT_EQ(DocumentFacts::detailLines(plain, servedMany, 0),
              (std::vector<Line>{{"HTML lang", "en"},
                                 {"Viewport", "Missing; served HTML: No content"},
                                 {"Meta descriptions", "1; served HTML: 3"}}));
    EXPECT_EQ(DocumentFacts::detailLines(plain, std::nullopt, 0),
              (std::vector<Line>{{"HTML lang", "en"}, {"Viewport", "Missing"}}));
}

TEST(DocumentFacts, JSONRoundTripAndStrictReading) {
    DocumentFacts full{.titleCount = 12,
                       .titles = {"A", "B"},
                       .metaDescriptionCount = 1,
                       .metaDescriptions = {""},
                       .htmlLang = "de",
                       .viewportCount = 1,
                       .viewport = "width=device-width",
                       .emptyH1Count = 0};
    for (const auto& original : {full, DocumentFacts{}}) {
        EXPECT_EQ(decodeStoredJSON<DocumentFacts>(writeJSON(original.toJSON())), original);
    }
    EXPECT_FALSE(DocumentFacts{}.toJSON().contains("htmlLang"));
    EXPECT_FALSE(DocumentFacts{}.toJSON().contains("viewport"));

    Json json = full.toJSON();
    json["htmlLang"] = nullptr;
    EXPECT_EQ(json::decode<DocumentFacts>(json).htmlLang, std::nullopt);
    for (const char* key : {"titleCount", "titles", "metaDescriptionCount", "metaDescriptions",
                            "viewportCount", "emptyH1Count"}) {
        Json missing = full.toJSON();
        missing.erase(key);
        EXPECT_THROW(json::decode<DocumentFacts>(missing), DecodeError) << key;
    }
    Json fractional = full.toJSON();
    fractional["titleCount"] = 1.5;
    EXPECT_THROW(json::decode<DocumentFacts>(fractional), DecodeError);
    Json boolean = full.toJSON();
    boolean["emptyH1Count"] = true;
    EXPECT_THROW(json::decode<DocumentFacts>(boolean), DecodeError);
}

} // namespace
} // namespace vantorel
