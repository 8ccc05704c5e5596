/*
 * Checks SnapshotLinks::fromStoredText, which takes the final URL and the first links out of a
 * snapshot's stored JSON text. The whole reader, decodeStoredJSON, is the measure: where it
 * succeeds, both must agree on those values, whatever the key order. Text that cannot be read as
 * far as the links asked for gives std::nullopt.
 */
#include <Tests/Support/TextEdits.h>
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/SnapshotLinks.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing_fixtures::completeSnapshot;

PageSnapshot linkingPage() {
    PageSnapshot page = completeSnapshot();
    // The replacements further down search for this exact address, so the two must change
    // together.
    page.finalURL = "https://example.com/final";
    page.links.push_back({.href = "https://example.com/c"});
    page.links.push_back({.href = "https://example.com/d", .anchorText = "D", .rel = "ugc"});
    page.links.push_back({.href = "https://example.com/e", .source = LinkSource::rendered});
    return page;
}

std::string storedText(const PageSnapshot& page) {
    // Slashes are stored as \/, which the replacements below must spell the same way to be found.
    return writeJSON(page.toJSON(), {.escapeSlashes = true});
}

// The first links of a page as the whole snapshot reads them.
SnapshotLinks firstLinks(const PageSnapshot& page, std::size_t count) {
    // The count is limited to the links there are, so asking for too many gives all of them.
    const auto end =
        page.links.begin() + static_cast<std::ptrdiff_t>(std::min(count, page.links.size()));
    return {page.finalURL, {page.links.begin(), end}};
}

TEST(SnapshotLinks, AreTheFirstLinksTheWholeSnapshotReads) {
    const PageSnapshot page = linkingPage();
    const std::string text = storedText(page);
    ASSERT_EQ(decodeStoredJSON<PageSnapshot>(text), page);

    // The final URL written after the links, as another writer might.
    Json tree = page.toJSON();
    const std::string finalURL = tree["finalURL"].get<std::string>();
    tree.erase("finalURL");
    std::string finalURLLast = writeJSON(tree, {.escapeSlashes = true});
    // Removes the closing brace so that the final URL can be added as the last key. The brace is
    // put back with it.
    finalURLLast.pop_back();
    finalURLLast += R"(,"finalURL":")" + finalURL + "\"}";
    ASSERT_EQ(decodeStoredJSON<PageSnapshot>(finalURLLast), page);

    for (const auto& [what, stored] :
         {std::pair{"stored", text}, {"final URL last", finalURLLast}}) {
        // Runs from no links to one more than the page has.
        for (std::size_t count = 0; count <= page.links.size() + 1; ++count) {
            SCOPED_TRACE(std::string(what) + ", links up to " + std::to_string(count));
            EXPECT_EQ(SnapshotLinks::fromStoredText(stored, count), firstLinks(page, count));
        }
    }
}

TEST(SnapshotLinks, TextThatDoesNotReadUpToTheLinksIsLeftToTheWholeReader) {
    const PageSnapshot page = linkingPage();
    const std::string text = storedText(page);
    const auto replaced = [&](std::string_view from, std::string_view to) {
        return testing::replacedOnce(text, from, to);
    };
    // Each text breaks something at or before the second link. The NUL case passes the length 13
    // because a plain literal would end at that byte.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON before the links", replaced(R"("canonicalHrefs":)", R"("canonicalHrefs":,)")},
        {"no final URL", replaced(R"("finalURL":)", R"("finalURLs":)")},
        {"a null final URL",
         replaced(R"("finalURL":"https:\/\/example.com\/final")", R"("finalURL":null)")},
        {"links that are no list", replaced(R"("links":[)", R"("links":"none","before":[)")},
        {"a link that does not read", replaced(R"({"anchorText":"B")", R"({"anchorText":7)")},
        {"a NUL byte", replaced(R"("finalURL":")", std::string("\"finalURL\":\"\0", 13))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The whole reader rejects the same texts, so std::nullopt never hides a snapshot that
        // could have been read.
        EXPECT_THROW(decodeStoredJSON<PageSnapshot>(row.text), DecodeError);
        EXPECT_EQ(SnapshotLinks::fromStoredText(row.text, 2), std::nullopt);
    }

    // The text after the links asked for is not read: the third is cut short.
    const std::string cut = text.substr(0, text.find(R"({"anchorText":"D")") + 1) + "!";
    EXPECT_EQ(SnapshotLinks::fromStoredText(cut, 2), firstLinks(page, 2));
}

} // namespace
} // namespace vantorel
