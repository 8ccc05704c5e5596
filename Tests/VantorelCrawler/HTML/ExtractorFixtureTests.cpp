#include <Tests/Support/ExtractedPage.h>
#include <Tests/Support/GoldenFile.h>
#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelCrawler/HTML/ExtractJSON.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

const std::filesystem::path fixtures = "Tests/VantorelCrawler/HTML/Fixtures";
const std::filesystem::path golden = "Tests/VantorelCrawler/HTML/Golden";

URL pageURL() {
    return *URL::parse("https://www.example.com/shop/widgets?ref=home");
}

// A realistic product page against its reviewed extract.
TEST(ExtractorFixture, ProductPageMatchesItsGoldenExtract) {
    const auto directory = testing::sourceDirectory() / fixtures;
    const std::string body = testing::readFile(directory / "product-page.html");
    const std::string document = HTMLExtractor::decodeText(body, "text/html; charset=utf-8");
    const Json actual = testing::extractJSON(HTMLExtractor::extract(document, pageURL()));
    testing::expectGoldenFile(testing::sourceDirectory() / golden / "product-page.extract.json",
                              writeJSON(actual, {.pretty = true}) + "\n");
}

PageSnapshot roundTripped(const PageSnapshot& snapshot) {
    return PageSnapshot::fromJSON(
        parseStoredJSON(writeJSON(snapshot.toJSON(), {.escapeSlashes = true})));
}

TEST(ExtractorFixture, ExtractsSurviveTheSnapshotJSONRoundTrip) {
    const auto directory = testing::sourceDirectory() / fixtures;
    const std::string body = testing::readFile(directory / "product-page.html");
    const auto product =
        testing::servedPageSnapshot(HTMLExtractor::extract(body, pageURL()), pageURL());
    EXPECT_EQ(roundTripped(product), product);

    // Bytes that are not UTF-8, handed to the extractor as they came, still
    // give valid text everywhere, so saving the page cannot fail.
    const std::string invalid = "<title>caf\xE9</title><meta name=description content=\"\xFF\xFE\">"
                                "<a href=\"/x\xFF\" title=\"\xC3\">\xE2\x82</a>"
                                "<img src=\"\xF0\x9F\" alt=\"\xC0\xAF\"><h1>\xED\xA0\x80</h1>";
    const auto extract = HTMLExtractor::extract(invalid, pageURL());
    EXPECT_EQ(extract.title, "caf\uFFFD");
    EXPECT_EQ(extract.metaDescription, "\uFFFD\uFFFD");
    const auto snapshot = testing::servedPageSnapshot(extract, pageURL());
    EXPECT_TRUE(Text::isValidUTF8(writeJSON(snapshot.toJSON())));
    EXPECT_EQ(roundTripped(snapshot), snapshot);
}

} // namespace
} // namespace vantorel
