/*
 * Checks the JSON form of PageSnapshot in both directions: which keys are written, which are
 * required on reading, and how bad, unknown or non-UTF-8 data is handled. Most tests start from
 * the minimal or complete fixture, change one thing in its JSON tree or in the record, and read it
 * back. roundTrip goes through stored text, while fromJSON reads a tree directly, and bad values
 * are tried on both paths. The last test ties the exact bytes to golden files.
 */
#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>

namespace vantorel {
namespace {

using testing_fixtures::completeSnapshot;
using testing_fixtures::minimalSnapshot;

// Serves two tests: the minimal snapshot must write exactly these 13 keys, and reading must fail
// when one of them is missing or null.
const std::set<std::string> alwaysWrittenKeys{
    "url",        "finalURL",       "statusCode", "redirects", "robotsHeaders",
    "robotsMeta", "canonicalHrefs", "openGraph",  "headings",  "images",
    "links",      "hreflang",       "jsonLD"};

// Returns a sorted set, so comparisons do not depend on the order in which keys are written.
std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

// Goes through text with escaped slashes, not just through the tree, so the writer and the parser
// are covered as well.
PageSnapshot roundTrip(const PageSnapshot& page) {
    return decodeStoredJSON<PageSnapshot>(writeJSON(page.toJSON(), {.escapeSlashes = true}));
}

// The stored text of the minimal snapshot with one key replaced or added.
Json minimalWith(std::string_view key, Json value) {
    Json json = minimalSnapshot().toJSON();
    json[std::string(key)] = std::move(value);
    return json;
}

TEST(PageSnapshotJSON, CompleteSnapshotRoundTripsWithEveryOptionalFieldPresent) {
    const PageSnapshot page = completeSnapshot();
    const Json json = page.toJSON();
    // The 13 required keys plus 31 optional ones. A field added to the fixture raises this number.
    EXPECT_EQ(json.size(), 44u) << "every field is written";
    // Seven required and nine optional keys; socialTags is among them although its list is empty.
    EXPECT_EQ(keysOf(json["raw"]).size(), 16u);
    EXPECT_EQ(roundTrip(page), page);
}

TEST(PageSnapshotJSON, MinimalSnapshotWritesOnlyTheAlwaysKeys) {
    const PageSnapshot page = minimalSnapshot();
    EXPECT_EQ(page.finalURL, page.url) << "an absent final URL takes the requested one";

    const Json json = page.toJSON();
    EXPECT_EQ(keysOf(json), alwaysWrittenKeys);
    // Empty containers keep their JSON type: an object for openGraph and an array for links, not
    // null.
    EXPECT_TRUE(json["openGraph"].is_object());
    EXPECT_TRUE(json["openGraph"].empty());
    EXPECT_TRUE(json["links"].is_array());

    const PageSnapshot read = roundTrip(page);
    EXPECT_EQ(read, page);
    EXPECT_FALSE(read.truncated);
    EXPECT_FALSE(read.raw);
    EXPECT_FALSE(read.canonicalLinks);
    EXPECT_FALSE(read.contentSignalHeader);
}

TEST(PageSnapshotJSON, EveryAlwaysKeyIsRequired) {
    for (const auto& key : alwaysWrittenKeys) {
        // Starts from a fresh tree for each key, so exactly one key is missing at a time. A null
        // is refused too: required fields do not fall back to a default.
        Json missing = minimalSnapshot().toJSON();
        missing.erase(key);
        EXPECT_THROW(PageSnapshot::fromJSON(missing), DecodeError) << key << " missing";
        EXPECT_THROW(PageSnapshot::fromJSON(minimalWith(key, nullptr)), DecodeError)
            << key << " null";
    }
}

// For an optional list, a missing key and null both read as absent, while [] reads as a list that
// is present and empty. The page logic depends on that difference, as the robots case at the end
// shows.
TEST(PageSnapshotJSON, NullMissingAndEmptyOptionalListsStayDistinct) {
    struct Case {
        const char* key;
        bool (*isPresentAndEmpty)(const PageSnapshot&);
    };
    const Case lists[] = {
        {"truncated", [](const PageSnapshot& p) { return p.truncated && p.truncated->empty(); }},
        {"canonicalLinks",
         [](const PageSnapshot& p) { return p.canonicalLinks && p.canonicalLinks->empty(); }},
        {"robotsMetaTags",
         [](const PageSnapshot& p) { return p.robotsMetaTags && p.robotsMetaTags->empty(); }},
        {"socialTags", [](const PageSnapshot& p) { return p.socialTags && p.socialTags->empty(); }},
        {"httpSubresources",
         [](const PageSnapshot& p) { return p.httpSubresources && p.httpSubresources->empty(); }},
    };
    for (const auto& list : lists) {
        EXPECT_EQ(PageSnapshot::fromJSON(minimalWith(list.key, nullptr)), minimalSnapshot())
            << list.key << ": null reads as absent";
        const PageSnapshot empty = PageSnapshot::fromJSON(minimalWith(list.key, Json::array()));
        EXPECT_TRUE(list.isPresentAndEmpty(empty)) << list.key;
        EXPECT_EQ(roundTrip(empty), empty) << list.key << ": an empty list is written back";
    }

    // A robots meta tag list that is present but empty hides the older robotsMeta.
    PageSnapshot page = minimalSnapshot();
    page.robotsMeta = {"noindex"};
    // With the empty list present, the noindex in robotsMeta is not consulted and the page is
    // indexable. Once the list is reset, the same robotsMeta makes it noindex.
    page.robotsMetaTags = std::vector<RobotsMetaTag>{};
    EXPECT_FALSE(roundTrip(page).isNoindex());
    page.robotsMetaTags.reset();
    EXPECT_TRUE(roundTrip(page).isNoindex());
}

TEST(PageSnapshotJSON, BadValuesAnywhereMakeTheWholePageUnreadable) {
    const PageSnapshot page = completeSnapshot();
    struct Case {
        const char* what;
        Json::json_pointer pointer;
        Json value;
    };
    // Values are not converted to fit: 200.5 is not cut to 200, "200" is not parsed, and 0 is not
    // taken for false. Enumerators must match their stored spelling exactly, so "Raw" fails, and
    // so does the C++ name jsonLD for a truncation. A null on a required key counts as missing.
    // One bad value deep in a nested record rejects the page as a whole.
    const Case cases[] = {
        {"truncation written as the case name", Json::json_pointer("/truncated/1"), "jsonLD"},
        {"link source in another case", Json::json_pointer("/links/0/source"), "Raw"},
        {"hreflang source", Json::json_pointer("/hreflang/0/source"), "html"},
        {"render resource kind", Json::json_pointer("/renderResources/0/kind"), "xhr"},
        {"social tag attribute in the served HTML", Json::json_pointer("/raw/socialTags"),
         Json::array({{{"property", "og:title"}, {"attribute", "content"}}})},
        {"transport failure", Json::json_pointer("/transportFailure"), "refused"},
        {"upgrade-insecure-requests place", Json::json_pointer("/upgradeInsecureRequests"),
         "header"},
        {"status code with a fraction", Json::json_pointer("/statusCode"), 200.5},
        {"status code as text", Json::json_pointer("/statusCode"), "200"},
        {"nofollow as a number", Json::json_pointer("/links/0/nofollow"), 0},
        {"heading without a level", Json::json_pointer("/headings/0"), {{"text", "x"}}},
        {"served link count missing", Json::json_pointer("/raw/linkCount"), nullptr},
        {"open graph value that is not text", Json::json_pointer("/openGraph/og:type"), 3},
        {"page-type facts without a required key",
         Json::json_pointer("/pageTypeFacts/question_elements"), nullptr},
        {"word count as a list", Json::json_pointer("/wordCount"), Json::array()},
        {"raw as text", Json::json_pointer("/raw"), "served"},
    };
    for (const auto& c : cases) {
        Json json = page.toJSON();
        // Takes a new tree per case, so the replaced value is the sole fault in an otherwise valid
        // page.
        json[c.pointer] = c.value;
        EXPECT_THROW(PageSnapshot::fromJSON(json), DecodeError) << c.what;
        EXPECT_THROW(decodeStoredJSON<PageSnapshot>(writeJSON(json, {.escapeSlashes = true})),
                     DecodeError)
            << c.what;
    }
    // Well-formed JSON, but the top level must be an object.
    EXPECT_THROW(decodeStoredJSON<PageSnapshot>("[]"), DecodeError);

    // Caught by hand because EXPECT_THROW would not give access to the error's path.
    try {
        Json json = page.toJSON();
        json["links"][0]["source"] = "Raw";
        PageSnapshot::fromJSON(json);
        FAIL() << "read a bad link source";
    } catch (const DecodeError& error) {
        // The path uses dots for keys and brackets for list positions, unlike the JSON pointer
        // /links/0/source.
        EXPECT_EQ(error.path(), "links[0].source");
    }
}

TEST(PageSnapshotJSON, UnknownKeysAreIgnored) {
    Json json = completeSnapshot().toJSON();
    json["addedLater"] = {{"any", "thing"}};
    json["raw"]["addedLater"] = 1;
    json["links"][0]["addedLater"] = true;
    json["redirects"][0]["addedLater"] = nullptr;
    json["pageTypeFacts"]["added_later"] = "x";
    // Extra keys at the top level and inside nested records leave the result equal to the
    // original, so a record with keys added later can still be read.
    EXPECT_EQ(PageSnapshot::fromJSON(json), completeSnapshot());
}

TEST(PageSnapshotJSON, NestedRecordsWriteOptionalKeysOnlyWhenPresent) {
    const PageSnapshot::Link link{.href = "https://example.com/"};
    // nofollow is written even when false; the unset source, anchorText, rel and title leave no
    // key.
    EXPECT_EQ(writeJSON(link.toJSON()), R"({"href":"https://example.com/","nofollow":false})");

    const PageSnapshot::Image withoutAlt{.src = "/i.png"};
    const PageSnapshot::Image emptyAlt{.src = "/i.png", .alt = ""};
    // A missing alt and an empty alt are different facts about an image, so one leaves out the key
    // and the other writes "". Keys come out in alphabetical order, alt before src.
    EXPECT_EQ(writeJSON(withoutAlt.toJSON()), R"({"src":"/i.png"})");
    EXPECT_EQ(writeJSON(emptyAlt.toJSON()), R"({"alt":"","src":"/i.png"})");
    EXPECT_EQ(json::decode<PageSnapshot::Image>(emptyAlt.toJSON()), emptyAlt);

    const PageSnapshot::RawHTML served{};
    EXPECT_EQ(keysOf(served.toJSON()),
              (std::set<std::string>{"robotsMeta", "canonicalHrefs", "headings", "hreflang",
                                     "jsonLD", "linkCount", "textLength"}));

    const RenderResource resource{"https://example.com/a.css", RenderResource::Kind::stylesheet};
    EXPECT_EQ(writeJSON(resource.toJSON()),
              R"({"kind":"stylesheet","url":"https://example.com/a.css"})");
}

TEST(PageSnapshotJSON, InvalidUTF8InSiteTextStillSaves) {
    PageSnapshot page = minimalSnapshot();
    // The two pieces join into C3 A9, a valid é, followed by a lone FF. The valid pair survives
    // and just the FF becomes U+FFFD.
    page.title = std::string("Caf\xC3") + "\xA9\xFF";
    // The first two bytes of a three-byte character; the cut-off sequence becomes one U+FFFD, not
    // two.
    page.openGraph["og:title"] = "\xE2\x82";
    page.links.push_back({.href = "https://example.com/\xC0", .anchorText = "x\x80y"});

    const std::string stored = writeJSON(page.toJSON(), {.escapeSlashes = true});
    const PageSnapshot read = decodeStoredJSON<PageSnapshot>(stored);
    EXPECT_EQ(read.title, "Caf\u00E9\uFFFD");
    EXPECT_EQ(read.openGraph.at("og:title"), "\uFFFD");
    EXPECT_EQ(read.links.at(0).anchorText, "x\uFFFDy");
}

TEST(PageSnapshotJSON, StoredFormEscapesSlashesAndReadsBack) {
    const PageSnapshot page = minimalSnapshot();
    const std::string stored = writeJSON(page.toJSON(), {.escapeSlashes = true});
    // In the raw string the backslashes are literal, so the search is for \/ in the stored text.
    EXPECT_NE(stored.find(R"("url":"https:\/\/example.com\/a")"), std::string::npos);
    EXPECT_EQ(decodeStoredJSON<PageSnapshot>(stored), page);
}

// Site text of every kind: escapes, control characters, a slash, text that
// is not UTF-8, integers at their limits.
PageSnapshot trickySnapshot() {
    PageSnapshot page = completeSnapshot();
    // The space after \x7f is needed: hex escapes take as many hex digits as follow, and c, a and
    // f are hex digits.
    page.title = std::string("Quotes \" back\\slash / slash \b\f\n\r\t \x01\x1f \x7f caf\xC3\xA9 "
                             "\xE2\x82\xAC \xF0\x9F\x98\x80");
    // Three kinds of broken UTF-8: a lead byte without its continuation, a byte that never occurs,
    // and a cut-off sequence.
    page.metaDescription = std::string("bad \xC3 \xFF \xE2\x82 tail");
    page.links.push_back({.href = "https://example.com/a?b=c&d=%2F#e",
                          .nofollow = true,
                          .anchorText = "",
                          .rel = "nofollow ugc",
                          .title = "T"});
    // The 64-bit limits would lose digits if the writer passed integers through a double.
    page.headings.push_back({.level = std::numeric_limits<std::int64_t>::max(), .text = "max"});
    page.headings.push_back({.level = std::numeric_limits<std::int64_t>::min(), .text = "min"});
    return page;
}

// The stored bytes of a snapshot as releases before wrote them, from its
// tree and from the record written straight to text alike.
TEST(PageSnapshotJSON, TheStoredBytesAreThoseOfEarlierReleases) {
    // The tricky snapshot appears twice, with and without escaped slashes, so each setting has its
    // own golden file.
    const struct {
        const char* golden;
        PageSnapshot page;
        bool escapeSlashes;
    } cases[] = {
        {"complete-snapshot.json", completeSnapshot(), true},
        {"tricky-snapshot.json", trickySnapshot(), true},
        {"tricky-snapshot-unescaped.json", trickySnapshot(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string golden = testing::readFile(testing::sourceDirectory() /
                                                     "Tests/VantorelCore/Page/Golden" / c.golden);
        // The record is written straight to text here and through its tree below. Both must equal
        // the file byte for byte, so a change in key order, spacing or a trailing newline fails.
        EXPECT_EQ(json::text(c.page, {.escapeSlashes = c.escapeSlashes}), golden);
        EXPECT_EQ(writeJSON(c.page.toJSON(), {.escapeSlashes = c.escapeSlashes}), golden);
    }
}

} // namespace
} // namespace vantorel
