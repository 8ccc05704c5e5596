/*
 * Builds a JSON object piece by piece through the stream and compares the text from finish() with
 * the same value built whole and written pretty. Members and lists go in by strictly ascending
 * key, and a list stays open for elements until endList(). Wrong use and unwritable numbers
 * surface as exceptions at the call that brings them, not in finish().
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelStore/Export/ExportJSONStream.h>

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace vantorel {
namespace {

std::string prettyWhole(const Json& value) {
    return writeJSON(value, {.escapeSlashes = false, .pretty = true});
}

TEST(ExportJSONStreamTests, WritesTheSameTextAsTheWholeValuePrettyPrinted) {
    const Json nested = Json::parse(R"({"b": {"y": [1, {"z": "a/b\nc"}], "x": {}}, "a": []})");
    const Json element = Json::parse(R"({"url": "https://shop.example/a", "list": [true, null]})");

    ExportJSONStream stream;
    stream.member("a_scalar", 1);
    stream.beginList("b_empty");
    // A list closed without elements has to come out exactly as an empty array does in the whole
    // value.
    stream.endList();
    stream.beginList("c_list");
    stream.element(element);
    stream.element("text");
    stream.element(Json::array());
    stream.endList();
    stream.member("d_nested", nested);
    stream.member("e_empty", Json::object());
    const std::string text = stream.finish();

    Json whole = Json::object();
    whole["a_scalar"] = 1;
    whole["b_empty"] = Json::array();
    whole["c_list"] = Json::array({element, "text", Json::array()});
    whole["d_nested"] = nested;
    whole["e_empty"] = Json::object();
    EXPECT_EQ(text, prettyWhole(whole));
    // Equality alone would also hold if both writers escaped slashes, so the text is searched for
    // the escaped form too.
    EXPECT_EQ(text.find("\\/"), std::string::npos);
}

TEST(ExportJSONStreamTests, AnEmptyDocumentIsAnEmptyObject) {
    EXPECT_EQ(ExportJSONStream().finish(), "{}");
}

TEST(ExportJSONStreamTests, RefusesKeysOutOfOrderAndNumbersThatAreNotFinite) {
    ExportJSONStream outOfOrder;
    outOfOrder.member("b", 1);
    EXPECT_THROW(outOfOrder.member("a", 2), std::logic_error);
    // An equal key is refused like a smaller one. The throw also shows that the refused "a" did
    // not become the last key, or "b" would now be in order.
    EXPECT_THROW(outOfOrder.member("b", 2), std::logic_error);

    ExportJSONStream notFinite;
    notFinite.beginList("values");
    // The infinity sits inside an object, so the check has to reach nested values and not just the
    // element itself.
    EXPECT_THROW(notFinite.element(Json{{"share", std::numeric_limits<double>::infinity()}}),
                 EncodeError);
}

} // namespace
} // namespace vantorel
