/*
 * Checks the comparison of the values two scans stored. Snapshots from base and head are paired by
 * URL, and the differing fields of each pair become page changes, while fields a scan didn't
 * record are counted as unavailable. The optional crawl facts go separately to the sitemap and
 * robots.txt comparisons, whose results are kept beside the page changes. A word count threshold,
 * passed in last, decides how large a difference must be to be reported.
 */
#include <Tests/VantorelCore/Comparison/ComparisonFixtures.h>
#include <VantorelCore/Comparison/ScanValueChanges.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::addNoindex;
using testing::htmlPage;
using testing::parsedRobots;
using testing::sitemap;
using testing::sitemapFacts;
using Field = PageValueField;

// Starts from the shared fixture page and replaces just the title, so two such pages with one URL
// can differ in nothing else.
PageSnapshot titled(std::string url, std::string title) {
    PageSnapshot page = htmlPage(std::move(url));
    page.title = std::move(title);
    return page;
}

// Values below 1 are raised to 1, so -3 is stored as 1 while 25 is kept as given.
TEST(ScanValueChanges, ThresholdIsAtLeastOne) {
    const struct {
        std::int64_t given;
        std::int64_t used;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {25, 25}};
    for (const auto& [given, used] : cases) {
        SCOPED_TRACE(given);
        EXPECT_EQ(ScanValueChanges::make({}, {}, std::nullopt, std::nullopt, given)
                      .minimumWordCountChange,
                  used);
    }
}

TEST(ScanValueChanges, PagesAreMatchedByTheirStoredURL) {
    auto redirected = htmlPage("https://a.test/moved");
    // The page's own url stays "/moved" while the redirect target and the final URL change
    // together. Pairing must go by the first, or the two scans' copies would look like different
    // pages.
    redirected.redirects = {
        {.url = redirected.url, .statusCode = 301, .target = "https://a.test/new"}};
    redirected.finalURL = "https://a.test/new";
    auto redirectedElsewhere = redirected;
    redirectedElsewhere.redirects[0].target = "https://a.test/newer";
    redirectedElsewhere.finalURL = "https://a.test/newer";

    const std::vector<PageSnapshot> base = {
        titled("https://a.test/a", "A"),
        titled("https://a.test/a", "A again"), // the first snapshot of a URL counts
        titled("https://a.test/slash", "S"),
        redirected,
        titled("https://a.test/gone", "G"),
    };
    const std::vector<PageSnapshot> head = {
        titled("https://a.test/slash/", "S"), // another page
        titled("https://a.test/a", "A"),
        redirectedElsewhere, // still the same requested URL
        titled("https://a.test/new-page", "N"),
        titled("https://a.test/another", "M"),
    };
    const auto changes = ScanValueChanges::make(base, head, std::nullopt, std::nullopt, 1);
    // The base has four distinct URLs and the head five. "/a" and "/moved" are in both, which
    // leaves "/slash" and "/gone" for the base, and "/slash/", "/new-page" and "/another" for the
    // head.
    EXPECT_EQ(changes.comparedPages, 2);
    EXPECT_EQ(changes.pagesOnlyInBase, 2);
    EXPECT_EQ(changes.pagesOnlyInHead, 3);
    // Had the second snapshot of "/a" been used, its title "A again" would have given a second
    // change here.
    ASSERT_EQ(changes.pageChanges.size(), 1u);
    EXPECT_EQ(changes.pageChanges[0].url, "https://a.test/moved");
    EXPECT_EQ(changes.pageChanges[0].field, Field::redirectTarget);
    // Without crawl facts nothing else is compared.
    EXPECT_EQ(changes.sitemaps.status, SitemapChanges::Status::notRecorded);
    EXPECT_EQ(changes.robotsTxt.status, RobotsTxtChanges::Status::notRecorded);

    // With an empty base no pair exists, so all five head pages are merely counted: a new page
    // yields neither value changes nor unavailable fields.
    const auto fromNothing = ScanValueChanges::make({}, head, std::nullopt, std::nullopt, 1);
    EXPECT_EQ(fromNothing.comparedPages, 0);
    EXPECT_EQ(fromNothing.pagesOnlyInBase, 0);
    EXPECT_EQ(fromNothing.pagesOnlyInHead, 5);
    EXPECT_TRUE(fromNothing.pageChanges.empty());
    EXPECT_TRUE(fromNothing.unavailableFields.empty());
    EXPECT_TRUE(fromNothing.changeCountsByField().empty());
}

TEST(ScanValueChanges, ChangesComeByURLThenByField) {
    auto aBase = htmlPage("https://a.test/a");
    addNoindex(aBase);
    auto aHead = htmlPage("https://a.test/a");
    aHead.wordCount = WordCount{.words = 180};
    // The base copy of this page has no word count, so the field can't be compared for it and must
    // not turn into a change from nothing to a number.
    auto cBase = htmlPage("https://a.test/c");
    cBase.wordCount.reset();
    // The two lists are in different orders, b-c-a and c-a-b, and neither is sorted. The order of
    // the result thus can't come from the input.
    const std::vector<PageSnapshot> base = {titled("https://a.test/b", "Old"), cBase, aBase};
    const std::vector<PageSnapshot> head = {htmlPage("https://a.test/c"), aHead,
                                            titled("https://a.test/b", "New")};

    const auto changes = ScanValueChanges::make(base, head, std::nullopt, std::nullopt, 1);
    ASSERT_EQ(changes.pageChanges.size(), 3u);
    EXPECT_EQ(changes.pageChanges[0].url, "https://a.test/a");
    EXPECT_EQ(changes.pageChanges[0].field, Field::indexable);
    // The base page carried noindex and the head page doesn't, which is the direction this check
    // stands for.
    EXPECT_TRUE(changes.pageChanges[0].noindexLifted());
    EXPECT_EQ(changes.pageChanges[1].url, "https://a.test/a");
    EXPECT_EQ(changes.pageChanges[1].field, Field::wordCount);
    EXPECT_EQ(changes.pageChanges[2].url, "https://a.test/b");
    EXPECT_EQ(changes.pageChanges[2].field, Field::title);
    // Only page c is counted here. Page a also differs in word count, but both sides recorded it,
    // so it is a real change.
    EXPECT_EQ(changes.unavailableFields, (std::map<Field, std::int64_t>{{Field::wordCount, 1}}));
    EXPECT_EQ(changes.changeCountsByField(),
              (std::map<Field, std::int64_t>{
                  {Field::indexable, 1}, {Field::title, 1}, {Field::wordCount, 1}}));

    // The threshold reaches every page: 80 more words stay under 100.
    EXPECT_EQ(ScanValueChanges::make(base, head, std::nullopt, std::nullopt, 100)
                  .changeCountsByField()
                  .count(Field::wordCount),
              0u);
}

TEST(ScanValueChanges, RecordingMarksCoverTheWholeList) {
    // Only the repeated, ignored snapshot recorded robots meta tags: the
    // scan still counts as recording them.
    auto headPage = htmlPage("https://a.test/a");
    // An unset value means the tags weren't recorded, which is different from a page that was
    // checked and had none.
    headPage.robotsMetaTags.reset();
    auto repeat = htmlPage("https://a.test/a");
    auto baseNoindex = htmlPage("https://a.test/a");
    addNoindex(baseNoindex);
    auto olderHead = headPage;
    // Because the repeat shows that the head scan did record the tags, the first snapshot is read
    // as having no noindex, and the base's noindex becomes a change.
    const auto recorded =
        ScanValueChanges::make({baseNoindex}, {headPage, repeat}, std::nullopt, std::nullopt, 1);
    ASSERT_EQ(recorded.pageChanges.size(), 1u);
    EXPECT_EQ(recorded.pageChanges[0].field, Field::indexable);
    // The same first snapshot without the repeat gives no sign of recording, so indexability is
    // counted as unavailable instead.
    const auto unrecorded =
        ScanValueChanges::make({baseNoindex}, {olderHead}, std::nullopt, std::nullopt, 1);
    EXPECT_TRUE(unrecorded.pageChanges.empty());
    EXPECT_EQ(unrecorded.unavailableFields, (std::map<Field, std::int64_t>{{Field::indexable, 1}}));
}

TEST(ScanValueChanges, SitemapsAndRobotsTxtComeFromTheCrawlFacts) {
    auto base = sitemapFacts({sitemap("https://a.test/sitemap.xml", {"https://a.test/"})});
    auto head = sitemapFacts(
        {sitemap("https://a.test/sitemap.xml", {"https://a.test/", "https://a.test/n"})});
    base.robotsTxt = parsedRobots("https://a.test/robots.txt", "User-agent: *\nDisallow: /a\n");
    head.robotsTxt = parsedRobots("https://a.test/robots.txt", "User-agent: *\nDisallow: /b\n");
    // Empty page lists show that the crawl facts are compared on their own, without a page in
    // either scan.
    const auto changes = ScanValueChanges::make({}, {}, base, head, 1);
    // Comparing against direct calls pins down that the results are passed on unaltered.
    EXPECT_EQ(changes.sitemaps, SitemapChanges::make(base, head));
    EXPECT_EQ(changes.sitemaps.added, std::vector<std::string>{"https://a.test/n"});
    EXPECT_EQ(changes.robotsTxt, RobotsTxtChanges::make(base, head));
    EXPECT_EQ(changes.robotsTxt.files.size(), 1u);
    // Facts from one side are not enough: a missing head gives notRecorded, not a removed file.
    EXPECT_EQ(ScanValueChanges::make({}, {}, base, std::nullopt, 1).robotsTxt.status,
              RobotsTxtChanges::Status::notRecorded);
}

} // namespace
} // namespace vantorel
