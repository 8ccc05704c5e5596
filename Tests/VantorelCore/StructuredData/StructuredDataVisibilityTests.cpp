#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/StructuredData/StructuredDataVisibility.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Visibility = StructuredDataVisibility;

std::string schema(std::string_view members) {
    return R"({"@context": "https://schema.org", )" + std::string(members) + "}";
}

std::string product(std::string_view name, std::string_view offers = {}) {
    std::string members = R"("@type": "Product", "name": ")" + std::string(name) + "\"";
    if (!offers.empty())
        members += R"(, "offers": )" + std::string(offers);
    return schema(members);
}

std::string offer(std::string_view price) {
    return R"({"@type": "Offer", "price": ")" + std::string(price) + "\"}";
}

// Whether the one compared value was found on the page.
std::optional<bool> found(const std::string& jsonLD, std::string_view pageText) {
    EXPECT_FALSE(StructuredDataDocument({jsonLD}).isPartial()) << jsonLD;
    const auto result = Visibility::check({jsonLD}, pageText, true);
    if (!result)
        return std::nullopt;
    EXPECT_EQ(result->checked, 1) << jsonLD;
    return result->missing.empty();
}

TEST(StructuredDataVisibility, NothingToCompare) {
    const std::string lamp = product("Desk Lamp");
    EXPECT_FALSE(Visibility::check({lamp}, "Desk Lamp", false));
    EXPECT_FALSE(Visibility::check({}, "Desk Lamp", true));
    EXPECT_FALSE(Visibility::check({lamp}, "!!! --- ???", true));
    EXPECT_FALSE(Visibility::check({"{not json"}, "Desk Lamp", true));
    EXPECT_FALSE(Visibility::check({lamp, "{not json"}, "Desk Lamp", true));
    EXPECT_FALSE(
        Visibility::check({schema(R"("@type": "WebSite", "name": "Shop")")}, "Shop", true));
}

TEST(StructuredDataVisibility, PageTextLimitCountsCharacters) {
    const std::string lamp = product("Desk Lamp");
    std::string text = "Desk Lamp ";
    text += std::string(static_cast<std::size_t>(Visibility::maxPageTextLength) - text.size(), 'x');
    EXPECT_TRUE(Visibility::check({lamp}, text, true));
    EXPECT_FALSE(Visibility::check({lamp}, text + "x", true));

    // Over a million bytes, but not over a million characters.
    std::string wide = "Desk Lamp ";
    while (wide.size() < 1'500'000)
        wide += "\u00E9";
    EXPECT_TRUE(Visibility::check({lamp}, wide, true));
}

TEST(StructuredDataVisibility, TextComparisons) {
    struct Case {
        const char* name;
        const char* page;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"Caf\u00E9 Cr\u00E8me \u2013 250 g", "Buy CAFE CREME 250g today", true},
        {"A&amp;B Tools", "Welcome to A & B tools", true},
        {"&eacute;clair", "A fresh eclair", false},
        {"&eacute;clair", "the eacute;clair page", true},
        {"&#233;clair &#x263A;", "ECLAIR", true},
        {"Desk Lamp", "A lamp for your desk", false},
        {"X1", "X1", std::nullopt},
        {"\uFF21\uFF22\uFF23", "abc", true},                     // full-width letters
        {"\uD55C\uAD6D\uC5B4", "\uD55C\uAD6D\uC5B4 page", true}, // composed Hangul
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(product(c.name), c.page), c.expected) << c.name;
}

TEST(StructuredDataVisibility, Prices) {
    const std::string longTokens = "9" + std::string(64, ' ') + "5" + std::string(61, ' ') + "6 7";
    struct Case {
        std::string offers;
        std::string page;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {offer("12.50"), "now 12,50 \u20AC", true},
        {offer("12.50"), "now \u20AC12.5", true},
        {offer("12.50"), "total 1 012,50", true},
        {offer("12.50"), "total 112.50", false},
        {offer("1234"), "only 1,234 left", true},
        {offer("1.234"), "only 1,234 left", true},
        {offer("1234567"), "1\u202F234\u202F567 units", true},
        {offer("95%"), "a 95 score", true},
        {offer("0"), "free", std::nullopt},
        {offer("free"), "free", std::nullopt},
        {R"({"@type": "Offer", "price": "0", "lowPrice": "9.99"})", "from 9.99", true},
        {"[" + offer("10") + ", " + offer("20") + ", " + offer("30") + "]", "only 20 today", true},
        {R"({"@type": "Offer", "price": "1,299.00"})", "1,299.00", std::nullopt},
        {offer("1.5"), "version 1.5.3", false},
        // A number token holds at most 128 characters; from 64 on a blank ends it.
        {offer("42"), std::string(200, '1') + "42", false},
        {offer("42"), std::string(126, '1') + " 42", true},
        // The blank that ends a long token starts the next one, which then
        // reaches 64 characters one character sooner.
        {offer("56"), longTokens, true},
        {offer("567"), longTokens, false},
        {offer("7"), longTokens, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(schema(R"("@type": "Product", "offers": )" + c.offers), c.page), c.expected)
            << c.offers << " on " << c.page;

    const auto three =
        Visibility::check({schema(R"("@type": "Product", "offers": [)" + offer("10") + ", " +
                                  offer("20") + ", " + offer("30") + "]")},
                          "nothing here", true);
    ASSERT_TRUE(three);
    ASSERT_EQ(three->missing.size(), 1u);
    EXPECT_EQ(three->missing[0],
              (Visibility::Value{"Product.offers.price", "jsonld#1", "10 / 20 / 30"}));
}

TEST(StructuredDataVisibility, RatingsAndHeadlines) {
    const std::string rating =
        R"("aggregateRating": {"@type": "AggregateRating", "ratingValue": "4.5", "reviewCount": "120"})";
    EXPECT_EQ(found(schema(R"("@type": "Organization", )" + rating), "rated 4,5 by many"), true);
    EXPECT_EQ(found(schema(R"("@type": "Organization", )" + rating), "120 reviews"), true);
    const auto missingRating =
        Visibility::check({schema(R"("@type": "Organization", )" + rating)}, "no numbers", true);
    ASSERT_TRUE(missingRating);
    const std::vector<Visibility::Value> expected{
        {"AggregateRating", "jsonld#1.aggregateRating", "4.5 / 120"}};
    EXPECT_EQ(missingRating->missing, expected);
    EXPECT_EQ(found(schema(R"("@type": "AggregateRating", "ratingValue": "95%")"), "score 95"),
              true);

    EXPECT_EQ(found(schema(R"("@type": "NewsArticle", "headline": "Rates rise again")"),
                    "RATES RISE AGAIN, says bank"),
              true);
    EXPECT_FALSE(Visibility::check({schema(R"("@type": "TechArticle", "headline": "How to")")},
                                   "nothing", true));
}

TEST(StructuredDataVisibility, WhichNodesAreTaken) {
    // Nested as itemOffered: not checked. As mainEntity: checked.
    EXPECT_FALSE(Visibility::check(
        {schema(R"("@type": "Offer", "itemOffered": {"@type": "Product", "name": "Desk Lamp"})")},
        "x", true));
    EXPECT_EQ(
        found(schema(
                  R"("@type": "WebPage", "mainEntity": {"@type": "Product", "name": "Desk Lamp"})"),
              "desk lamp"),
        true);

    // Two nodes of one product: one set of comparisons, with the first path.
    const auto merged =
        Visibility::check({schema(R"("@type": "Product", "@id": "#p", "name": "Desk Lamp")"),
                           schema(R"("@type": "Product", "@id": "#p", "sku": "1")")},
                          "nothing", true);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->checked, 1);
    EXPECT_EQ(merged->missing[0].path, "jsonld#1");
}

TEST(StructuredDataVisibility, AtMostFiftyComparisons) {
    std::string graph = R"({"@context": "https://schema.org", "@graph": [)";
    for (int i = 0; i < 60; ++i)
        graph += (i ? "," : "") + std::string(R"({"@type": "Product", "name": "Lamp model )") +
                 std::to_string(i) + "\"}";
    graph += "]}";
    const auto result = Visibility::check({graph}, "Lamp model 7", true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->checked, 50);
    EXPECT_EQ(result->missing.size(), 49u);
}

TEST(StructuredDataVisibility, JSONForm) {
    const Visibility value{2, {{"Product.name", "jsonld#1", "Desk Lamp"}}};
    EXPECT_EQ(
        writeJSON(value.toJSON()),
        R"({"checked":2,"missing":[{"path":"jsonld#1","property":"Product.name","value":"Desk Lamp"}]})");
    EXPECT_EQ(Visibility::fromJSON(value.toJSON()), value);
    EXPECT_EQ(writeJSON(Visibility{3, {}}.toJSON()), R"({"checked":3,"missing":[]})");

    for (const char* broken :
         {R"({"missing": []})", R"({"checked": 1})",
          R"({"checked": 1, "missing": [{"path": "p", "value": "v"}]})",
          R"({"checked": "1", "missing": []})", R"({"checked": 1, "missing": null})"}) {
        EXPECT_THROW(Visibility::fromJSON(parseStoredJSON(broken)), DecodeError) << broken;
    }
}

} // namespace
} // namespace vantorel
