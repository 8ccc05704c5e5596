/*
 * Checks two ways of reading a page's stored views from JSON text. The whole views read straight
 * from text must equal both a stated result and what decoding the parsed tree gives, for good and
 * for refused documents alike. The indexability read alone must match the whole views, yet depends
 * only on the text up to the end of that member. Both tests build their documents from one
 * filled-in sample.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelStore/Store/StoredPageViews.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vantorel {
namespace {

// What the tree the library's parser makes of the text decodes to.
std::optional<StoredPageViews> fromTree(std::string_view text) {
    // Parsing and decoding both sit inside the try, so bad JSON and a bad value alike become
    // nullopt, comparable with the direct reader's answer. Any other exception escapes and fails
    // the test.
    try {
        return json::decode<StoredPageViews>(parseStoredJSON(text));
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

// Fills the optional parts too, the link place with its outbound counts and click depth, so that
// the tests can take them away one at a time.
StoredPageViews fullViews() {
    StoredPageViews views;
    views.indexability.reasons = {PageIndexability::Reason::httpStatus,
                                  PageIndexability::Reason::canonicalized};
    views.indexing.status = PageIndexingStatus::Status::serverError;
    views.indexing.statuses = {PageIndexingStatus::Status::serverError};
    views.indexing.qualifiers = {PageIndexingStatus::Qualifier::bingbotBlockedOnly};
    views.indexing.notEvaluated = {PageIndexingStatus::Check::soft404};
    PageLinkPlace place;
    place.discoveredVia = {InternalLinkGraph::Discovery::sitemap,
                           InternalLinkGraph::Discovery::internalLink};
    place.inbound = {3, 2, 1, 9, 7, 2, 4};
    place.outbound = PageLinkPlace::Outbound{5, 4, 1, 2, 1};
    place.clickDepth = 2;
    views.linkPlace = place;
    return views;
}

// The views of a page read straight from their stored text are the ones the
// tree gives, and a document the tree refuses does not read.
TEST(StoredPageViews, ReadFromTheirTextAsFromTheTree) {
    // Two levels of absence: bare has no link place at all, while noOutbound keeps the place and
    // loses only the two optional values inside it.
    StoredPageViews bare = fullViews();
    bare.linkPlace.reset();
    StoredPageViews noOutbound = fullViews();
    noOutbound.linkPlace->outbound.reset();
    noOutbound.linkPlace->clickDepth.reset();
    const std::string full = fullViews().jsonText();
    // Drops the closing brace of the full text, then adds a comma, the given members and a new
    // brace. A linkPlace added this way is the second one in the object, as the full text already
    // has its own.
    const auto withTail = [&](std::string_view members) {
        return full.substr(0, full.size() - 1) + "," + std::string(members) + "}";
    };
    struct Case {
        const char* what;
        std::string text;
        std::optional<StoredPageViews> expected;
    };
    // When a member is given twice the later one counts: a null linkPlace after the full one
    // leaves no place, and a malformed one after it refuses the whole document. Unknown members
    // are skipped, however deeply nested.
    const Case cases[] = {
        {"every member", full, fullViews()},
        {"no place in a graph", bare.jsonText(), bare},
        {"no outbound links or click depth", noOutbound.jsonText(), noOutbound},
        {"unknown members", withTail(R"("later":{"x":[1,{"y":null}]})"), fullViews()},
        {"the place given again as null", withTail(R"("linkPlace":null)"), bare},
        {"a reason the catalog does not know",
         R"({"indexability":{"reasons":["sideways"]},"indexing":)" +
             fullViews().indexing.toJSON().dump() + "}",
         std::nullopt},
        {"indexing missing", R"({"indexability":{"reasons":[]}})", std::nullopt},
        {"a count that is text",
         withTail(R"("linkPlace":{"discoveredVia":[],"inbound":)"
                  R"({"linking_pages":"3"}})"),
         std::nullopt},
        {"not an object", "[]", std::nullopt},
        {"not JSON", full + ",", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both readers are held to the same result, so a change to what one accepts has to be made
        // in the other as well.
        const auto read = StoredPageViews::fromJSONText(c.text);
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(read, fromTree(c.text));
    }
}

// A page of findings reads only the indexability of each page: the same as
// the whole views give, and the text after it unread.
TEST(StoredPageViews, IndexabilityReadsAloneAsTheWholeViewsGiveIt) {
    const std::string full = fullViews().jsonText();
    // Begins with a comma and ends with the brace that closes the document, so it is appended to
    // an object left open after its indexability.
    const std::string indexing = R"(,"indexing":)" + fullViews().indexing.toJSON().dump() + "}";
    struct Case {
        const char* what;
        std::string text;
        std::optional<PageIndexability> expected;
    };
    // Where the broken JSON stands decides the result: after the indexability it is never reached,
    // before it the reader has to pass through it and refuses. The case with members before it has
    // no indexing, which the whole views would refuse but this reader does not need.
    const Case cases[] = {
        {"whole views", full, fullViews().indexability},
        {"indexable", R"({"indexability":{"reasons":[]})" + indexing, PageIndexability{}},
        {"members before it", R"({"a":[1,{"b":2}],"indexability":{"reasons":["noindex"]}})",
         PageIndexability::withReasons({PageIndexability::Reason::noindex})},
        {"a member after it that is not JSON",
         full.substr(0, full.find(R"(,"indexing")")) + R"(,"indexing":[1,,]})",
         fullViews().indexability},
        {"a reason the catalog does not know", R"({"indexability":{"reasons":["sideways"]}})",
         std::nullopt},
        {"none", R"({"indexing":{}})", std::nullopt},
        {"text before it that is not JSON", R"({"a":[1,,"indexability":{"reasons":[]}})",
         std::nullopt},
        {"not an object", "[]", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoredPageViews::indexabilityFromJSONText(c.text), c.expected);
    }
}

} // namespace
} // namespace vantorel
