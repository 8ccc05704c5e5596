// The builders of the stored records clamp and cut what they are given;
// reading takes a stored value as it stands, even one a builder would never
// have made, so a record read back is the record that was stored.

#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/HTTPFacts/CapturedHeader.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCore/HTTPFacts/ResponseSizeHeuristics.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/SocialTag.h>
#include <VantorelCore/PageFacts/MetaRefresh.h>
#include <VantorelCore/PageFacts/NavigationElement.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/SiteModel/PageIndexability.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

// Hides the record type behind a function from JSON to JSON, so one table can hold cases for
// different records. The record is decoded and written out again; a DecodeError is not caught here
// and fails the test.
template <JSONRecord T>
std::function<Json(const Json&)> rereadAs() {
    return [](const Json& json) { return json::decode<T>(json).toJSON(); };
}

TEST(StoredValues, ReadAsTheyStand) {
    // Longer than the limits of 300, 500 and 2000 characters named in the cases, so a cut made
    // while reading would show in the result.
    const std::string longText(20000, 'x');
    Json manyItems = Json::array();
    for (int i = 0; i < 1500; ++i)
        manyItems.push_back("i");
    struct Case {
        const char* what;
        std::function<Json(const Json&)> reread;
        Json stored;
    };
    // The evidence list has 1500 items yet says length 3 and truncated false, and both must come
    // back unchanged. The long evidence text has neither member, and reading must not add them.
    // The delay of 4294967296 is 2^32, one more than 32 unsigned bits can hold. The repeated
    // noindex must stay, in its place.
    const Case cases[] = {
        {"negative and uncut response facts",
         rereadAs<ResponseFacts>(),
         {{"bodyBytes", -3},
          {"bodyReadLimit", -1},
          {"bodyTruncated", false},
          {"bodyRead", true},
          {"headerBytes", {{"bytes", -5}, {"measurement", "measured"}}},
          {"acceptEncoding", std::string(300, 'g')},
          {"decoding", "identity"},
          {"contentLength", -7}}},
        {"a large-HTML threshold above its range",
         rereadAs<ResponseSizeHeuristics>(),
         {{"largeHTMLKilobytes", 9000}}},
        {"a link-graph threshold above its range",
         rereadAs<LinkGraphHeuristics>(),
         {{"maxSingleLinkFollowedPages", 50}}},
        {"an evidence text beyond the byte limit",
         rereadAs<EvidenceItem>(),
         {{"key", "k"},
          {"label", "L"},
          {"role", "observed"},
          {"origin", "url"},
          {"type", "text"},
          {"value", longText}}},
        {"an evidence list beyond the item limit, marked though not cut",
         rereadAs<EvidenceItem>(),
         {{"key", "k"},
          {"label", "L"},
          {"role", "measured"},
          {"origin", "link_graph"},
          {"type", "url_list"},
          {"value", manyItems},
          {"length", 3},
          {"truncated", false}}},
        {"a redirect stop with credentials and a long location",
         rereadAs<RedirectStop>(),
         {{"reason", "invalid_location"}, {"location", "https://user:pw@example.com/" + longText}}},
        {"a redirect hop target beyond its limit",
         rereadAs<RedirectHop>(),
         {{"url", "https://example.com/"}, {"statusCode", 301}, {"target", longText}}},
        {"a meta refresh content beyond 300 characters",
         rereadAs<MetaRefresh>(),
         {{"delay", 4294967296}, {"content", longText}, {"inHead", false}}},
        {"a navigation value beyond 300 characters",
         rereadAs<NavigationElement>(),
         {{"kind", "script_navigation"},
          {"element", "div"},
          {"attribute", "onclick"},
          {"value", longText},
          {"target", "https://example.com/"}}},
        {"a social tag content beyond 2000 characters",
         rereadAs<SocialTag>(),
         {{"property", "og:title"}, {"attribute", "property"}, {"content", longText}}},
        {"a captured header beyond 500 characters",
         rereadAs<CapturedHeader>(),
         {{"value", longText}}},
        {"indexability reasons out of order and repeated",
         rereadAs<PageIndexability>(),
         {{"reasons", {"noindex", "redirected", "noindex"}}}},
    };
    for (const auto& c : cases) {
        // Goes through written text as a stored record does, so the record is decoded from values
        // the parser made, and the slashes in URLs have to survive being escaped.
        const Json stored = parseStoredJSON(writeJSON(c.stored, {.escapeSlashes = true}));
        // The whole object is compared, so a member that is dropped, added or changed on the way
        // fails the case. The result is set against the parsed text and not against the table's
        // own value.
        EXPECT_EQ(c.reread(stored), stored) << c.what;
    }
}

} // namespace
} // namespace vantorel
