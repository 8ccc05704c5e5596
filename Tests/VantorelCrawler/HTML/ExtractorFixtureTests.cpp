#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelCrawler/HTML/ExtractJSON.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

const std::filesystem::path fixtures = "Tests/VantorelCrawler/HTML/Fixtures";

URL pageURL() {
    return *URL::parse("https://www.example.com/shop/widgets?ref=home");
}

// A realistic product page against its reviewed extract. With
// VANTOREL_UPDATE_GOLDEN set the golden file is rewritten instead, to be
// reviewed before it is committed.
TEST(ExtractorFixture, ProductPageMatchesItsGoldenExtract) {
    const auto directory = testing::sourceDirectory() / fixtures;
    const std::string body = testing::readFile(directory / "product-page.html");
    const std::string document = HTMLExtractor::decodeText(body, "text/html; charset=utf-8");
    const Json actual = testing::extractJSON(HTMLExtractor::extract(document, pageURL()));
    const auto goldenPath = directory / "product-page.extract.json";

    if (std::getenv("VANTOREL_UPDATE_GOLDEN")) {
        std::ofstream(goldenPath) << writeJSON(actual, {.pretty = true}) << "\n";
        FAIL() << "rewrote " << goldenPath << "; review it and run again without the variable";
    }
    const Json golden = parseStoredJSON(testing::readFile(goldenPath));
    EXPECT_EQ(writeJSON(actual, {.pretty = true}), writeJSON(golden, {.pretty = true}));
}

} // namespace
} // namespace vantorel
