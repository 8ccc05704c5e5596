#include <Tests/VantorelCrawler/HTML/ExtractorTestSupport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using HTMLExtractor::Limits;
using testing::extractFrom;

TEST(PageTypeReaders, CollectsJSONLDBlocks) {
    const auto page = extractFrom(
        "<script type=\"application/ld+json; charset=utf-8\">{\"@type\":\"A\"}</script>"
        "<script type=\" Application/LD+JSON \">\n {\"@type\":\"B\"} \n</script>"
        "<script type=application/ld+json>   </script>"
        "<script type=application/json>{\"not\":1}</script>"
        "<noscript><script type=application/ld+json>{\"@type\":\"C\"}</script></noscript>");
    EXPECT_EQ(page.jsonLD, (std::vector<std::string>{"{\"@type\":\"A\"}", "{\"@type\":\"B\"}",
                                                     "{\"@type\":\"C\"}"}));
    EXPECT_TRUE(page.truncated.empty());
    EXPECT_EQ(page.textLength, 0); // script text is never visible text
}

TEST(PageTypeReaders, ChecksVisibilityUnlessJSONLDWasCut) {
    const std::string product = "<script type=application/ld+json>{\"@context\":\"https://"
                                "schema.org\",\"@type\":\"Product\",\"name\":\"Blue Widget\"}"
                                "</script>";
    const auto shown = extractFrom(product + "<h1>Blue Widget</h1>");
    ASSERT_TRUE(shown.pageTypeFacts.visibility);
    EXPECT_EQ(shown.pageTypeFacts.visibility->checked, 1);
    EXPECT_TRUE(shown.pageTypeFacts.visibility->missing.empty());

    EXPECT_EQ(
        extractFrom(product + "<h1>Blue Widget</h1>", Limits{.structuredDataVisibility = false})
            .pageTypeFacts.visibility,
        std::nullopt);

    // With the 65th block dropped, the check does not run.
    std::string blocks;
    for (int i = 0; i < 65; ++i)
        blocks += product;
    const auto cut = extractFrom(blocks + "<h1>Blue Widget</h1>");
    EXPECT_EQ(cut.jsonLD.size(), 64u);
    EXPECT_EQ(cut.truncated, std::set{Truncation::jsonLD});
    EXPECT_EQ(cut.pageTypeFacts.visibility, std::nullopt);

    // Nor when the visible text passes a million characters.
    std::string longText;
    for (int i = 0; i < 11; ++i)
        longText += "<p>" + std::string(100000, 'w') + "</p>";
    EXPECT_EQ(extractFrom(product + "<h1>Blue Widget</h1>" + longText).pageTypeFacts.visibility,
              std::nullopt);
}

TEST(PageTypeReaders, ReadsSchemaTypesFromMicrodataAndRDFa) {
    const auto page = extractFrom(
        "<div itemtype=\"https://schema.org/Thing\"></div>"
        "<div itemscope itemtype=\"https://schema.org/Product  http://schema.org/Offer\"></div>"
        "<div itemscope itemtype=\"https://schema.org/Product https://example.org/Other\"></div>"
        "<div typeof=\"schema:Article\"></div><span typeof=\"Person schema:Article\"></span>"
        "<template><div itemscope itemtype=https://schema.org/Hidden></div></template>");
    EXPECT_EQ(page.pageTypeFacts.microdataTypes, (std::vector<std::string>{"Product", "Offer"}));
    EXPECT_EQ(page.pageTypeFacts.rdfaTypes, (std::vector<std::string>{"Article", "Person"}));
    EXPECT_FALSE(page.pageTypeFacts.typesCapped);

    // The 201st distinct name caps both lists for the rest of the document.
    // (Only the first 4,096 characters of one value are read.)
    std::string many;
    for (int element = 0; element < 3; ++element) {
        many += "<div itemscope itemtype=\"";
        for (int i = element * 100; i < std::min(element * 100 + 100, 201); ++i)
            many += "https://schema.org/T" + std::to_string(i) + " ";
        many += "\"></div>";
    }
    many += "<div typeof=\"schema:Late\"></div>";
    const auto capped = extractFrom(many);
    EXPECT_EQ(capped.pageTypeFacts.microdataTypes.size(), 200u);
    EXPECT_TRUE(capped.pageTypeFacts.typesCapped);
    EXPECT_TRUE(capped.pageTypeFacts.rdfaTypes.empty());
}

TEST(PageTypeReaders, ReadsArticleCartPriceAndAuthorSignals) {
    const auto page = extractFrom(
        "<meta property=og:price:amount content=\" 9.99 \"><meta name=author content=\" \">"
        "<meta name=\"Article:Published_Time\" content=2024-01-01>"
        "<time datetime=2024-01-01>outside</time>"
        "<article><article><time datetime=\" \">blank</time></article></article>"
        "<form action=\"/cart/add?id=1\"></form><form action=/search></form>");
    const auto& facts = page.pageTypeFacts;
    EXPECT_TRUE(facts.priceMeta);
    EXPECT_FALSE(facts.byline); // a blank author content does not count
    EXPECT_TRUE(facts.articlePublishedMeta);
    EXPECT_EQ(facts.articleElements, 2); // nested articles count each
    EXPECT_FALSE(facts.articleTime);     // outside an article, or blank
    EXPECT_EQ(facts.addToCartForms, 1);

    EXPECT_TRUE(
        extractFrom("<article><time datetime=2024>t</time></article>").pageTypeFacts.articleTime);
    EXPECT_TRUE(extractFrom("<a rel=\"Author\" href=/me>me</a>").pageTypeFacts.byline);
    EXPECT_FALSE(
        extractFrom("<article></article><time datetime=2024>t</time>").pageTypeFacts.articleTime);
}

TEST(PageTypeReaders, CountsDistinctQuestions) {
    const auto page = extractFrom("<details><summary>How does it work?</summary>A</details>"
                                  "<details><summary> How  does it work? </summary>B</details>"
                                  "<dl><dt>Why?</dt><dd>no</dd><dt>Is it <b>blue</b>?<dd>yes</dl>"
                                  "<summary>Not a question</summary>");
    EXPECT_EQ(page.pageTypeFacts.questionElements, 2); // the same text counts once

    std::string many;
    for (int i = 0; i < 1100; ++i)
        many += "<summary>Question number " + std::to_string(i) + "?</summary>";
    const auto capped = extractFrom(many);
    EXPECT_EQ(capped.pageTypeFacts.questionElements, 1000);
    EXPECT_TRUE(capped.truncated.empty());
}

} // namespace
} // namespace vantorel
