#include <VantorelCrawler/HTML/TagAttributes.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using HTMLExtractor::AttributeName;
using HTMLExtractor::TagAttributes;
using View = HTMLTokenizer::AttributeView;

// Read once, every attribute a reader asks for reads as the tokenizer's
// own lookups read it: present or not, bare or with a value, the first
// occurrence winning.
void expectAsTheTokenizerReads(const std::vector<View>& attributes, bool hasData) {
    const TagAttributes read(attributes);
    for (const AttributeName name : allCases<AttributeName>()) {
        SCOPED_TRACE(rawValue(name));
        EXPECT_EQ(read.has(name), HTMLTokenizer::hasAttribute(rawValue(name), attributes));
        EXPECT_EQ(read.value(name), HTMLTokenizer::attributeValue(rawValue(name), attributes));
    }
    EXPECT_EQ(read.hasDataAttribute(), hasData);
}

TEST(TagAttributes, ReadsEveryNameAsTheTokenizerDoes) {
    expectAsTheTokenizerReads({}, false);
    expectAsTheTokenizerReads({{"href", "/a"}, {"rel", std::nullopt}, {"title", ""}}, false);
    expectAsTheTokenizerReads({{"class", "x"}, {"data-toggle", "y"}, {"hreflan", "z"}}, true);
    expectAsTheTokenizerReads(
        {{"src", "/first"}, {"src", "/second"}, {"alt", std::nullopt}, {"alt", "later"}}, false);

    // Every name at once, after more attributes than there are names.
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
        names.push_back("x" + std::to_string(i));
    for (const AttributeName name : allCases<AttributeName>())
        names.emplace_back(rawValue(name));
    // Each valued with its own name, every third one bare.
    std::vector<View> attributes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        attributes.push_back(
            {names[i], i % 3 == 0 ? std::nullopt : std::optional<std::string_view>(names[i])});
    }
    expectAsTheTokenizerReads(attributes, true);
}

TEST(TagAttributes, KnowsOnlyTheNamesReadersRead) {
    EXPECT_EQ(TagAttributes::named("href"), AttributeName::href);
    EXPECT_EQ(TagAttributes::named("data-lazy-srcset"), AttributeName::dataLazySrcset);
    for (const char* other : {"", "hre", "hreff", "HREF", "data-", "class", "id"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(TagAttributes::named(other), std::nullopt);
    }
}

} // namespace
} // namespace vantorel
