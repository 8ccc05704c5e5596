#include <VantorelCore/Display/PageDetailTexts.h>
#include <VantorelCore/Text/Numbers.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using PageDetailTexts::Row;

PageSnapshot page() {
    return {.url = "https://example.com/", .finalURL = "https://example.com/", .statusCode = 200};
}

PageSnapshot renderedPage() {
    PageSnapshot snapshot = page();
    snapshot.raw = PageSnapshot::RawHTML{};
    return snapshot;
}

TEST(PageDetailTexts, WordCountNamesTheServedCountWhenItDiffers) {
    EXPECT_FALSE(PageDetailTexts::wordCountText(page()));

    PageSnapshot plain = page();
    plain.wordCount = WordCount{120, 0, 0};
    EXPECT_EQ(PageDetailTexts::wordCountText(plain), "120 words");

    PageSnapshot rendered = renderedPage();
    rendered.wordCount = WordCount{120, 0, 0};
    EXPECT_EQ(PageDetailTexts::wordCountText(rendered), "120 words") << "no served count";
    rendered.raw->wordCount = WordCount{120, 0, 0};
    EXPECT_EQ(PageDetailTexts::wordCountText(rendered), "120 words");
    rendered.raw->wordCount = WordCount{80, 0, 0};
    EXPECT_EQ(PageDetailTexts::wordCountText(rendered),
              "120 words after rendering; 80 in the served HTML");

    rendered.wordCount = WordCount{12, 5, 0};
    EXPECT_EQ(PageDetailTexts::wordCountText(rendered),
              "12 words (5 Chinese/Japanese characters counted one each) after rendering; 80 in "
              "the served HTML");
}

TEST(PageDetailTexts, DeclaredStructuredDataTypes) {
    EXPECT_FALSE(PageDetailTexts::structuredDataTypesText(page()));

    PageSnapshot none = page();
    none.pageTypeFacts = PageTypeFacts{};
    EXPECT_EQ(PageDetailTexts::structuredDataTypesText(none), "None");

    PageSnapshot few = page();
    few.pageTypeFacts = PageTypeFacts{.microdataTypes = {"Product", "Offer"},
                                      .rdfaTypes = {"Product"},
                                      .jsonLDTypes = std::vector<std::string>{"Brand\u200B"}};
    EXPECT_EQ(PageDetailTexts::structuredDataTypesText(few),
              "Brand\u27E8U+200B\u27E9, Offer, Product");

    PageSnapshot many = page();
    many.pageTypeFacts = PageTypeFacts{};
    for (int i = 11; i >= 0; --i)
        many.pageTypeFacts->microdataTypes.push_back("T" + Text::integerText(10 + i));
    EXPECT_EQ(PageDetailTexts::structuredDataTypesText(many),
              "T10, T11, T12, T13, T14, T15, T16, T17, T18, T19 and 2 more");
}

SocialTag tag(std::string property, std::string content) {
    return {.property = std::move(property), .content = std::move(content)};
}

TEST(PageDetailTexts, SocialRows) {
    EXPECT_TRUE(PageDetailTexts::socialTagsSummary(page()).empty());

    const std::vector<SocialTag> fourOpenGraphTags{tag("og:title", "T"), tag("og:type", "website"),
                                                   tag("og:image", "/i.png"),
                                                   tag("og:url", "https://example.com/")};
    PageSnapshot rendered = renderedPage();
    rendered.socialTags = fourOpenGraphTags;
    rendered.raw->socialTags = std::vector<SocialTag>{};
    EXPECT_EQ(
        PageDetailTexts::socialTagsSummary(rendered),
        (std::vector<Row>{{"Open Graph tags", "4 tags; served HTML: None"}, {"X card", "None"}}));

    // Equal served values, and served values that were not recorded, add nothing.
    rendered.raw->socialTags = fourOpenGraphTags;
    EXPECT_EQ(PageDetailTexts::socialTagsSummary(rendered),
              (std::vector<Row>{{"Open Graph tags", "4 tags"}, {"X card", "None"}}));
    rendered.raw->socialTags.reset();
    EXPECT_EQ(PageDetailTexts::socialTagsSummary(rendered)[0].text, "4 tags");

    PageSnapshot card = page();
    card.socialTags = std::vector<SocialTag>{tag("twitter:card", "summary")};
    EXPECT_EQ(PageDetailTexts::socialTagsSummary(card),
              (std::vector<Row>{{"Open Graph tags", "None"}, {"X card", "summary"}}));

    EXPECT_EQ(PageDetailTexts::combinedSummaryText("a", std::nullopt), "a");
    EXPECT_EQ(PageDetailTexts::combinedSummaryText("a", "a"), "a");
    EXPECT_EQ(PageDetailTexts::combinedSummaryText("a", "b"), "a; served HTML: b");
}

} // namespace
} // namespace vantorel
