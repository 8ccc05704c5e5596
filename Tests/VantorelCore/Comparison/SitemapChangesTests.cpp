/*
 * Checks how the sitemaps two scans read are compared. The status is settled first, and any result
 * other than compared carries nothing else. For compared scans, a URL is listed as added or
 * removed only when the other scan's reading proves it was absent there; otherwise it is just
 * counted as unconfirmed. Completeness of each side therefore decides both what is listed and
 * whether a decrease can be claimed. The fixtures build the crawl facts, and most checks hold the
 * whole result against an expected one.
 */
#include <Tests/VantorelCore/Comparison/ComparisonFixtures.h>
#include <VantorelCore/Comparison/SitemapChanges.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::failedSitemap;
using testing::sitemap;
using testing::sitemapFacts;
using Status = SitemapChanges::Status;

// In byte order ("…/10" before "…/2"), as the proven lists are.
std::vector<std::string> pages(std::string_view prefix, int count) {
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i)
        urls.push_back(std::string(prefix) + std::to_string(i));
    // The loop produces numeric order, with 2 before 10, but results are compared element by
    // element against text order, so the list has to be sorted again.
    std::sort(urls.begin(), urls.end());
    return urls;
}

const std::string mainSitemap = "https://a.test/sitemap.xml";
const std::string newsSitemap = "https://a.test/news.xml";

TEST(SitemapChanges, StatusComesFromWhatBothScansRecorded) {
    const auto current = sitemapFacts({sitemap(mainSitemap, {"https://a.test/"})});
    // The second argument marks the facts as coming from the older reader. The sitemap itself is
    // the same as in current, so the reader mark alone must cause the readerChanged status.
    const auto older = sitemapFacts({sitemap(mainSitemap, {"https://a.test/"})}, false);
    const auto nothingRead = sitemapFacts({}, false);
    const struct {
        const char* name;
        std::optional<CrawlFacts> base;
        std::optional<CrawlFacts> head;
        Status status;
    } cases[] = {
        {"base facts absent", std::nullopt, current, Status::notRecorded},
        {"head facts absent", current, std::nullopt, Status::notRecorded},
        // No sitemap read wins over another reader generation.
        {"head read none", current, nothingRead, Status::notRead},
        {"older and current reader", older, current, Status::readerChanged},
        {"current and older reader", current, older, Status::readerChanged},
        {"both current", current, current, Status::compared},
    };
    for (const auto& [name, base, head, status] : cases) {
        SCOPED_TRACE(name);
        // The conditions are met in this order: facts missing on either side, then no sitemap
        // read, then different readers. What passes all three is compared.
        const auto changes = SitemapChanges::make(base, head);
        EXPECT_EQ(changes.status, status);
        if (status != Status::compared) {
            // Equality with a result that has just its status set means no counts, lists or
            // completeness marks may leak out of a comparison that wasn't made.
            EXPECT_EQ(changes, SitemapChanges{.status = status});
            // Without a comparison the answer is unknown, which is not the same as false.
            EXPECT_EQ(changes.decreased(), std::nullopt);
            EXPECT_FALSE(changes.hasChanges());
        }
    }

    // Two older-reader scans compare, and neither counts as complete.
    const auto olderPair = SitemapChanges::make(older, older);
    EXPECT_EQ(olderPair.status, Status::compared);
    // Equal readers make the two scans comparable, but the older reader can't vouch that it saw
    // everything, so completeness is false rather than unset.
    EXPECT_EQ(olderPair.baseComplete, false);
    EXPECT_EQ(olderPair.headComplete, false);
    EXPECT_FALSE(olderPair.hasChanges());
}

TEST(SitemapChanges, OnlyProvenAdditionsAndRemovalsAreListed) {
    const auto thirty = pages("https://a.test/old/", 30);
    struct Case {
        const char* name;
        CrawlFacts base;
        CrawlFacts head;
        SitemapChanges expected;
    };
    CrawlFacts incompleteBase = sitemapFacts({sitemap(mainSitemap, {"https://a.test/"})});
    // The one sitemap present was read well, yet a single unread one is enough to make the whole
    // base incomplete.
    incompleteBase.unreadSitemapCount = 1;
    SitemapFact oversized = sitemap(mainSitemap, {"https://a.test/"});
    // The fact holds one URL but reports 60000 entries. Being above 50000 it can't count as read
    // in full, so "/n" in the head stays unconfirmed.
    oversized.entryCount = 60000;
    // The first two cases differ just in how news.xml failed. A 404 is an answer that the file is
    // gone, so the head is complete and all 30 URLs are listed as removed. Status 0 means no
    // answer came, so the same 30 become a bare count. Both keep 31 before and 1 after, and both
    // show the file going from 30 to not read.
    const Case cases[] = {
        {"a sitemap gone with 404 proves its URLs removed",
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"}), sitemap(newsSitemap, thirty)}),
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"}), failedSitemap(newsSitemap, 404)}),
         {.status = Status::compared,
          .urlCountBefore = 31,
          .urlCountAfter = 1,
          .removed = thirty,
          .baseComplete = true,
          .headComplete = true,
          .files = {{newsSitemap, 30, std::nullopt}}}},
        {"a sitemap that timed out leaves its URLs unconfirmed",
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"}), sitemap(newsSitemap, thirty)}),
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"}), failedSitemap(newsSitemap, 0)}),
         {.status = Status::compared,
          .urlCountBefore = 31,
          .urlCountAfter = 1,
          .unconfirmedRemoved = 30,
          .baseComplete = true,
          .headComplete = false,
          .files = {{newsSitemap, 30, std::nullopt}}}},
        {"a new sitemap against a complete base",
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"})}),
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"}),
                       sitemap(newsSitemap, {"https://a.test/n"})}),
         {.status = Status::compared,
          .urlCountBefore = 1,
          .urlCountAfter = 2,
          .added = {"https://a.test/n"},
          .baseComplete = true,
          .headComplete = true,
          .files = {{newsSitemap, std::nullopt, 1}}}},
        {"a new sitemap against an incomplete base",
         incompleteBase,
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"}),
                       sitemap(newsSitemap, {"https://a.test/n"})}),
         {.status = Status::compared,
          .urlCountBefore = 1,
          .urlCountAfter = 2,
          .unconfirmedAdded = 1,
          .baseComplete = false,
          .headComplete = true,
          .files = {{newsSitemap, std::nullopt, 1}}}},
        {"a URL listed twice is proven only when both sitemaps are covered",
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/"}), failedSitemap(newsSitemap, 0)}),
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/", "https://a.test/n"}),
                       sitemap(newsSitemap, {"https://a.test/n", "https://a.test/m"})}),
         {.status = Status::compared,
          .urlCountBefore = 1,
          .urlCountAfter = 3,
          .unconfirmedAdded = 2,
          .baseComplete = false,
          .headComplete = true,
          // Ascending by URL: news.xml before sitemap.xml.
          .files = {{newsSitemap, std::nullopt, 2}, {mainSitemap, 1, 2}}}},
        {"more than 50000 entries is never read in full",
         sitemapFacts({oversized}),
         sitemapFacts({sitemap(mainSitemap, {"https://a.test/", "https://a.test/n"})}),
         {.status = Status::compared,
          .urlCountBefore = 1,
          .urlCountAfter = 2,
          .unconfirmedAdded = 1,
          .baseComplete = false,
          .headComplete = true,
          .files = {{mainSitemap, 1, 2}}}},
    };
    // In the case of a URL listed twice, the base read sitemap.xml without finding "/n", but it
    // couldn't read news.xml, which may have listed it. So "/n" and "/m" are both unconfirmed, and
    // "/n" counts once in the 3 URLs of the head.
    for (const auto& [name, base, head, expected] : cases) {
        SCOPED_TRACE(name);
        const auto changes = SitemapChanges::make(base, head);
        EXPECT_EQ(changes, expected);
        // This also holds for the cases whose added and removed lists are both empty: unconfirmed
        // URLs and changed files are changes as well.
        EXPECT_TRUE(changes.hasChanges());
    }
}

TEST(SitemapChanges, IndexesListNothingAndRepeatsCountOnce) {
    SitemapFact index;
    index.url = "https://a.test/index.xml";
    index.statusCode = 200;
    index.format = SitemapFact::Format::xmlSitemapIndex;
    // An index names other sitemaps and contributes no page URLs itself, so the counts below come
    // from sitemap.xml alone.
    index.childSitemaps = {mainSitemap};
    const auto base = sitemapFacts({index, sitemap(mainSitemap, {"https://a.test/"})});
    // The same page twice in one file, and a canonically equivalent spelling
    // of another page, are one URL each.
    auto head = sitemapFacts({index, sitemap(mainSitemap, {"https://a.test/", "https://a.test/",
                                                           "https://a.test/caf\u00E9"})});
    auto withDecomposed = base;
    // Position 1 is sitemap.xml, after the index. The base spells the page as "e" plus a combining
    // accent, the head as one accented letter: different bytes, but equal text under Unicode
    // normalization.
    withDecomposed.sitemaps[1].urls.push_back("https://a.test/cafe\u0301");
    const auto changes = SitemapChanges::make(withDecomposed, head);
    // Both sides count the start page and the accented page. The head has three entries, but its
    // repeated start page adds nothing, so the result is 2 and 2.
    EXPECT_EQ(changes.urlCountBefore, 2);
    EXPECT_EQ(changes.urlCountAfter, 2);
    EXPECT_TRUE(changes.added.empty());
    EXPECT_TRUE(changes.removed.empty());
    // The index counts as read in full, so both listings are complete.
    EXPECT_EQ(changes.baseComplete, true);
    EXPECT_EQ(changes.headComplete, true);
    EXPECT_FALSE(changes.hasChanges());

    // Added URLs come in the standard text order: byte order for ASCII.
    head.sitemaps[1].urls = {"https://a.test/b", "https://a.test/", "https://a.test/B",
                             "https://a.test/a"};
    EXPECT_EQ(
        SitemapChanges::make(base, head).added,
        (std::vector<std::string>{"https://a.test/B", "https://a.test/a", "https://a.test/b"}));
}

TEST(SitemapChanges, OlderReaderUsesFilesByFormatAndChildren) {
    SitemapFact indexWithChildren;
    indexWithChildren.url = "https://a.test/index.xml";
    indexWithChildren.statusCode = 200;
    indexWithChildren.format = SitemapFact::Format::xmlSitemapIndex;
    indexWithChildren.childSitemaps = {mainSitemap};
    // The older reader could leave URLs on an index. As this file has children, they must be
    // passed over, or the count before would be 2.
    indexWithChildren.urls = {"https://a.test/from-index"};
    // This file has no format at all, yet it answered 200 and has URLs, so the older rules still
    // use it as a page list.
    SitemapFact noFormat;
    noFormat.url = mainSitemap;
    noFormat.statusCode = 200;
    noFormat.urls = {"https://a.test/"};
    const auto base = sitemapFacts({indexWithChildren, noFormat}, false);
    const auto head = sitemapFacts({sitemap(mainSitemap, {"https://a.test/"})}, false);
    const auto changes = SitemapChanges::make(base, head);
    EXPECT_EQ(changes.urlCountBefore, 1);
    // Just sitemap.xml is used on both sides, with one URL each, and a file whose count didn't
    // change gets no entry.
    EXPECT_TRUE(changes.files.empty());
}

// An incomplete side may hold more URLs than were counted. A drop from 120 to 100 is certain only
// if the head is complete, since unread head files could make up the 20; more URLs in the base
// would just deepen it. For the same reason "not decreased" needs a complete base, and 100 to 120
// with an incomplete base stays unknown.
TEST(SitemapChanges, DecreaseIsStatedOnlyWhenProven) {
    const struct {
        std::optional<std::int64_t> before;
        std::optional<std::int64_t> after;
        bool baseComplete;
        bool headComplete;
        std::optional<bool> decreased;
    } cases[] = {
        {120, 100, false, true, true},         {120, 100, true, false, std::nullopt},
        {100, 120, true, false, false},        {100, 100, true, false, false},
        {100, 120, false, true, std::nullopt}, {std::nullopt, 100, true, true, std::nullopt},
    };
    for (const auto& [before, after, baseComplete, headComplete, decreased] : cases) {
        // A missing count appears as -1 in the trace label, which no real count can be.
        SCOPED_TRACE(std::to_string(before.value_or(-1)) + " to " +
                     std::to_string(after.value_or(-1)));
        const SitemapChanges changes{.status = Status::compared,
                                     .urlCountBefore = before,
                                     .urlCountAfter = after,
                                     .baseComplete = baseComplete,
                                     .headComplete = headComplete};
        EXPECT_EQ(changes.decreased(), decreased);
    }
}

} // namespace
} // namespace vantorel
