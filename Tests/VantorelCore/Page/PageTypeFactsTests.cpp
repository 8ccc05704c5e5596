/*
 * Checks the facts recorded about a page for judging its type. Two text tests decide whether a
 * form action adds to a cart and whether a text looks like a question. recordJSONLDTypes collects
 * the types from JSON-LD blocks into a sorted, limited list, and toJSON and fromJSON carry the
 * facts to storage and back.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/PageTypeFacts.h>
#include <VantorelCore/Text/Numbers.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(PageTypeFacts, AddToCartActions) {
    // The path must end in /cart/add, in any letter case, with .js or a slash allowed after it.
    // Otherwise a query parameter named exactly add-to-cart decides.
    const std::pair<const char*, bool> cases[] = {
        {"/cart/add?id=3", true},
        {"/CART/ADD.JS", true},
        {"/cart/add/", true},
        {"/cart/add#top", true},
        {"https://shop.example/cart/add", true},
        {"/cart/added", false},
        {"/?add-to-cart=42", true},
        {"/shop?x=1&add-to-cart=7", true},
        {"/shop?x=1&add_to_cart=7", false},
        {"?/cart/add", true}, // the first non-empty piece is the path part
        {"", false},
        {"/basket", false},
    };
    for (const auto& [action, expected] : cases)
        EXPECT_EQ(PageTypeFacts::isAddToCartAction(action), expected) << action;

    // Only the first 2048 characters are looked at.
    const std::string padding(2048, 'a');
    // The padding fills the whole limit, so the cart path behind it is never seen. In the second
    // call the cart path comes first and only padding is cut off.
    EXPECT_FALSE(PageTypeFacts::isAddToCartAction(padding + "/cart/add"));
    EXPECT_TRUE(PageTypeFacts::isAddToCartAction("/cart/add?" + padding));
}

TEST(PageTypeFacts, QuestionTexts) {
    // More than five characters must remain after trimming: Wozu? has five and fails, Warum? has
    // six and passes. The full-width question mark also counts as an ending.
    const std::pair<const char*, bool> cases[] = {
        {"Why?", false},
        {"  How does it work?  ", true},
        {"How does it work\uFF1F", true},
        {"How does it work", false},
        {"\n Wozu? \t", false}, // five characters after trimming
        {"Warum?", true},
        {"\u00BFQu\u00E9 es?", true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PageTypeFacts::looksLikeQuestion(text), expected) << text;
}

std::string jsonLDOfType(std::string_view type) {
    return std::string(R"({"@context":"https://schema.org","@type":")") + std::string(type) + "\"}";
}

TEST(PageTypeFacts, RecordsJSONLDTypesSortedAndCapped) {
    std::vector<std::string> blocks;
    // Counting down feeds the types in reverse. Cutting at 200 before sorting would keep Type050
    // to Type249, so a list that starts at Type000 proves the sort comes first.
    for (int i = 249; i >= 0; --i) {
        std::string digits = Text::integerText(i);
        // Padding to three digits, such as 7 to 007, makes text order agree with number order.
        blocks.push_back(jsonLDOfType("Type" + std::string(3 - digits.size(), '0') + digits));
    }
    PageTypeFacts many;
    many.recordJSONLDTypes(blocks);
    ASSERT_TRUE(many.jsonLDTypes);
    EXPECT_EQ(many.jsonLDTypes->size(), 200u);
    EXPECT_EQ(many.jsonLDTypes->front(), "Type000");
    EXPECT_EQ(many.jsonLDTypes->back(), "Type199");
    EXPECT_EQ(many.jsonLDCapped, true);

    // Exactly 200 types fit, so nothing is dropped and the flag stays false.
    blocks.resize(200);
    PageTypeFacts exact;
    exact.recordJSONLDTypes(blocks);
    EXPECT_EQ(exact.jsonLDTypes->size(), 200u);
    EXPECT_EQ(exact.jsonLDCapped, false);

    PageTypeFacts repeated;
    repeated.recordJSONLDTypes(
        {jsonLDOfType("Product"), jsonLDOfType("Organization"), jsonLDOfType("Product")});
    EXPECT_EQ(repeated.jsonLDTypes, (std::vector<std::string>{"Organization", "Product"}));
    EXPECT_EQ(repeated.jsonLDCapped, false);

    // A text that is not JSON is passed over and marks the list.
    PageTypeFacts broken;
    broken.recordJSONLDTypes({jsonLDOfType("Article"), "{not json"});
    EXPECT_EQ(broken.jsonLDTypes, std::vector<std::string>{"Article"});
    EXPECT_EQ(broken.jsonLDCapped, true);

    PageTypeFacts none;
    none.recordJSONLDTypes({});
    EXPECT_EQ(none.jsonLDTypes, std::vector<std::string>{}) << "recorded, and empty";
    EXPECT_EQ(none.jsonLDCapped, false);
}

TEST(PageTypeFacts, JSONUsesSnakeCaseKeys) {
    const PageTypeFacts facts{.microdataTypes = {"Product"}, .addToCartForms = 2};
    // The JSON-LD keys are left out while their fields are absent, and decoding accepts that.
    EXPECT_EQ(writeJSON(facts.toJSON()),
              R"({"add_to_cart_forms":2,"article_elements":0,"article_published_meta":false,)"
              R"("article_time":false,"byline":false,"microdata_types":["Product"],)"
              R"("price_meta":false,"question_elements":0,"rdfa_types":[],"types_capped":false})");
    EXPECT_EQ(json::decode<PageTypeFacts>(facts.toJSON()), facts);

    PageTypeFacts recorded = facts;
    recorded.jsonLDTypes = std::vector<std::string>{"Organization"};
    recorded.jsonLDCapped = false;
    recorded.visibility = StructuredDataVisibility{.checked = 1};
    const Json json = recorded.toJSON();
    EXPECT_EQ(json.at("json_ld_types"), Json::array({"Organization"}));
    EXPECT_EQ(json.at("json_ld_capped"), false);
    EXPECT_TRUE(json.contains("visibility"));
    EXPECT_EQ(json::decode<PageTypeFacts>(json), recorded);

    // These keys are required. A record without one is rejected and not filled with a default
    // value.
    for (const auto* key : {"microdata_types", "types_capped", "question_elements"}) {
        Json missing = facts.toJSON();
        missing.erase(key);
        EXPECT_THROW(PageTypeFacts::fromJSON(missing), DecodeError) << key;
    }
}

} // namespace
} // namespace vantorel
