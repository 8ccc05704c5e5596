/*
 * Checks how compare_scans sorts the findings of two stored scans into resolved, introduced,
 * persisting and not checked, and which page values it reports as changed. The tests store small
 * scans of one website through the fixture, call the tool and compare its JSON with hand-worked
 * expectations. Much of the weight lies on scans that stopped early, where a missing finding
 * proves nothing unless the page was reached; there the exported comparison has to agree with the
 * tool. The last test fixes the order in which bad arguments and unusable scans are refused.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/ScanExporter.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::finding;

// Ends in a slash, so paths are appended without one, and cutting off its length from a URL leaves
// the bare path.
const std::string home = "https://example.com/";

// A page linking to the others: what led the crawl to them.
PageSnapshot linking(const std::string& url, const std::vector<std::string>& targets) {
    PageSnapshot page = testing::htmlPage(url);
    for (const std::string& target : targets)
        page.links.push_back(PageSnapshot::Link{.href = target});
    return page;
}

// Facts of a scan that read its sitemap.
CrawlFacts withSitemap() {
    CrawlFacts facts;
    // Both scans in the export test carry these facts, so their results do not differ for want of
    // a sitemap on one side.
    facts.sitemaps = {SitemapFact{.url = home + "sitemap.xml", .statusCode = 200}};
    return facts;
}

PageSnapshot titled(const std::string& url, const std::string& title) {
    PageSnapshot page = testing::htmlPage(url);
    page.title = title;
    return page;
}

// Worked through: title_missing on /a is in the base alone (1 resolved), h1_missing on the home
// page is in both (1 persisting), and the 250 image findings are in the head alone (250
// introduced). Both scans completed, so nothing is left unchecked.
TEST(CompareScansTool, FindingsAndPageValuesBetweenTwoScans) {
    testing::ToolFixture fixture;
    std::vector<Finding> introduced;
    // The last argument differs from one finding to the next, which keeps 250 findings with the
    // same code and page apart. The number is well above the 100 entries the tool lists.
    for (int i = 0; i < 250; ++i)
        introduced.push_back(
            finding(IssueCode::imageAltMissing, home, "img-" + Text::integerText(i)));
    // Also stored with the base, so it counts as persisting and not as introduced.
    introduced.push_back(finding(IssueCode::h1Missing, home));
    // The base's page redirected; the head's answers.
    const ScanRecord base = fixture.storedScan(
        {testing::redirectedPage(home + "a", home), titled(home, "Old")},
        {finding(IssueCode::h1Missing, home), finding(IssueCode::titleMissing, home + "a")});
    const ScanRecord head =
        fixture.storedScan({titled(home + "a", "A"), titled(home, "New")}, introduced);

    const JSONValue answer =
        fixture.answer("compare_scans", {{"base_scan_id", base.id}, {"head_scan_id", head.id}});
    EXPECT_EQ(*answer["base"], VantorelToolHandler::scanJSON(base));
    EXPECT_EQ(*answer["head"], VantorelToolHandler::scanJSON(head));
    EXPECT_EQ(*answer["counts"],
              JSONValue::object(
                  {{"resolved", 1}, {"introduced", 250}, {"persisting", 1}, {"not_checked", 0}}));
    // The list stops at 100 entries while the count above still reports 250, so a caller must not
    // take the list's length for the total.
    EXPECT_EQ(answer["introduced"]->arrayValue()->size(), 100u);
    // A resolved finding describes its page as the base saw it.
    const JSONValue& resolved = answer["resolved"]->arrayValue()->front();
    EXPECT_EQ(*resolved["code"], JSONValue("title_missing"));
    // In the base /a redirected to the home page and so was not indexable; in the head it answers.
    // A true here would mean the page was described from the wrong scan.
    EXPECT_EQ(*resolved["page_indexable"], JSONValue(false));
    for (const char* member : {"page_changes", "page_change_counts", "page_values",
                               "sitemap_changes", "robots_txt_changes"})
        EXPECT_TRUE(answer[member]) << member;

    // One field listed; the counts stay whole.
    const JSONValue titles = fixture.answer(
        "compare_scans",
        {{"base_scan_id", base.id}, {"head_scan_id", head.id}, {"page_change_field", "title"}});
    // Filtering by field narrows the listed changes without touching the counts, which must equal
    // those of the unfiltered answer.
    EXPECT_EQ(*titles["page_change_counts"], *answer["page_change_counts"]);
    for (const auto& change : *titles["page_changes"]->arrayValue())
        EXPECT_EQ(*change["field"], JSONValue("title")) << change.jsonText();

    // A scan compared with itself changes nothing.
    const JSONValue same =
        fixture.answer("compare_scans", {{"base_scan_id", head.id}, {"head_scan_id", head.id}});
    // The head holds 250 image findings and one h1_missing, so 251 persist when it stands on both
    // sides.
    EXPECT_EQ(*(*same["counts"])["persisting"], JSONValue(251));
}

TEST(CompareScansTool, AHeadScanThatDidNotCompleteResolvesOnlyOnPagesItReached) {
    // The head fixed the home page, which no longer links to /about, and
    // never fetched /about again: only a completed head may call the
    // finding on /about resolved.
    struct Row {
        // One way for the head scan to end, with the URLs whose title_missing finding should then
        // be listed as resolved or as not checked.
        ScanStatus headStatus;
        std::vector<std::string> resolvedURLs;
        std::vector<std::string> notCheckedURLs;
    };
    // The home page was reached in each case, so its finding is resolved throughout. The one on
    // /about moves: a completed head that no longer has the page resolves it, while a head that
    // was cancelled, failed or was interrupted may simply not have got there.
    const Row rows[] = {
        {ScanStatus::completed, {home, home + "about"}, {}},
        {ScanStatus::cancelled, {home}, {home + "about"}},
        {ScanStatus::failed, {home}, {home + "about"}},
        {ScanStatus::interrupted, {home}, {home + "about"}},
    };
    const auto urlsOf = [](const JSONValue& list) {
        std::vector<std::string> urls;
        for (const JSONValue& entry : *list.arrayValue())
            urls.push_back(*entry["url"]->stringValue());
        return urls;
    };
    // A new fixture for each row gives it a store of its own, so scans of earlier rows cannot
    // affect the comparison.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.headStatus)));
        testing::ToolFixture fixture;
        const ScanRecord base =
            fixture.storedScan({linking(home, {home + "about"}), testing::htmlPage(home + "about")},
                               {finding(IssueCode::titleMissing, home),
                                finding(IssueCode::titleMissing, home + "about")});
        // Holds the home page alone, without links and without findings; the status is what varies
        // between rows.
        const ScanRecord head =
            fixture.storedScan({testing::htmlPage(home)}, {}, {}, home, row.headStatus);
        const JSONValue answer =
            fixture.answer("compare_scans", {{"base_scan_id", base.id}, {"head_scan_id", head.id}});
        EXPECT_EQ(urlsOf(*answer["resolved"]), row.resolvedURLs);
        EXPECT_EQ(urlsOf(*answer["not_checked"]), row.notCheckedURLs);
        EXPECT_EQ(*(*answer["counts"])["not_checked"],
                  JSONValue(static_cast<std::int64_t>(row.notCheckedURLs.size())));
        EXPECT_EQ(*(*answer["head"])["status"], JSONValue(std::string(rawValue(row.headStatus))));
    }
}

TEST(CompareScansTool, AScanThatDidNotCompleteOnEitherSideGivesTheExportsAnswer) {
    // The base scan reached / and /about, the head scan / and /contact: the
    // home page's link moved from one to the other.
    struct Row {
        // The two end states and the entries expected for them, written as "code path" and sorted,
        // because the helper below sorts what it reads.
        ScanStatus baseStatus;
        ScanStatus headStatus;
        std::vector<std::string> resolved;
        std::vector<std::string> introduced;
        std::vector<std::string> notChecked;
    };
    // Findings about a page itself need that page reached, or the other scan completed. With the
    // base cancelled, h1_missing on /contact is not checked, since the base may have stopped
    // before that page; with the base completed it is introduced, even if the head failed.
    // orphan_page and internal_inbound_single_link depend on links from the whole site, so one
    // incomplete scan on either side leaves them unchecked, although the home page was reached by
    // both.
    const Row rows[] = {
        {ScanStatus::completed,
         ScanStatus::completed,
         {"orphan_page /about", "title_missing /", "title_missing /about"},
         {"h1_missing /", "h1_missing /contact", "internal_inbound_single_link /"},
         {}},
        {ScanStatus::cancelled,
         ScanStatus::completed,
         {"title_missing /", "title_missing /about"},
         {"h1_missing /"},
         {"h1_missing /contact", "internal_inbound_single_link /", "orphan_page /about"}},
        {ScanStatus::completed,
         ScanStatus::failed,
         {"title_missing /"},
         {"h1_missing /", "h1_missing /contact"},
         {"internal_inbound_single_link /", "orphan_page /about", "title_missing /about"}},
    };
    // "code path", in list order.
    const auto entries = [](const auto& list, const auto& code, const auto& url) {
        std::vector<std::string> texts;
        for (const auto& entry : list)
            texts.push_back(code(entry) + " /" + url(entry).substr(home.size()));
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const auto toolEntries = [&](const JSONValue& list) {
        return entries(
            *list.arrayValue(), [](const JSONValue& e) { return *e["code"]->stringValue(); },
            [](const JSONValue& e) { return *e["url"]->stringValue(); });
    };
    const auto exportEntries = [&](const Json& list) {
        return entries(
            list, [](const Json& e) { return e["code"].get<std::string>(); },
            [](const Json& e) { return e["url"].get<std::string>(); });
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.baseStatus)) + " to " +
                     std::string(rawValue(row.headStatus)));
        testing::ToolFixture fixture;
        const ScanRecord base =
            fixture.storedScan({linking(home, {home + "about"}), testing::htmlPage(home + "about")},
                               {finding(IssueCode::titleMissing, home),
                                finding(IssueCode::titleMissing, home + "about"),
                                finding(IssueCode::orphanPage, home + "about")},
                               withSitemap(), home, row.baseStatus);
        const ScanRecord head = fixture.storedScan(
            {linking(home, {home + "contact"}), testing::htmlPage(home + "contact")},
            {finding(IssueCode::h1Missing, home), finding(IssueCode::h1Missing, home + "contact"),
             finding(IssueCode::internalInboundSingleLink, home)},
            withSitemap(), home, row.headStatus);
        const JSONValue answer =
            fixture.answer("compare_scans", {{"base_scan_id", base.id}, {"head_scan_id", head.id}});
        EXPECT_EQ(toolEntries(*answer["resolved"]), row.resolved);
        EXPECT_EQ(toolEntries(*answer["introduced"]), row.introduced);
        EXPECT_EQ(toolEntries(*answer["not_checked"]), row.notChecked);

        // The sheet's export document, written from the store's comparison as the window does.
        ScanStore& store = fixture.store();
        // Tool and export are built along separate paths from the same two scans. Holding both to
        // the same expected rows catches a rule that was changed in one of them alone.
        const Json exported = parseStoredJSON(ScanExporter::comparisonJSON(
            base, head, store.comparison(base.id, head.id), *store.indexability(base.id),
            *store.indexability(head.id), store.valueChanges(base.id, head.id, 1)));
        EXPECT_EQ(exportEntries(exported["resolved"]), row.resolved);
        EXPECT_EQ(exportEntries(exported["introduced"]), row.introduced);
        EXPECT_EQ(exportEntries(exported["not_checked"]), row.notChecked);
        // The export's own count has to match the tool's count as well, not just the entries
        // listed.
        EXPECT_EQ(exported["counts"]["not_checked"].get<std::int64_t>(),
                  *(*answer["counts"])["not_checked"]->integerValue());
    }
}

// The order is: argument checks, lookup of the base, lookup of the head, same website, still
// running. Several rows break two rules at once, and the message shows which check came first.
TEST(CompareScansTool, RefusesInTheOrderItChecks) {
    testing::ToolFixture fixture;
    const ScanRecord stored = fixture.storedScan({testing::htmlPage(home)}, {});
    const ScanRecord runningBase = fixture.runningScan(home);
    const ScanRecord runningHead = fixture.runningScan(home);
    // Both on another website and still running, so the row that uses it can tell which of the two
    // refusals wins.
    const ScanRecord elsewhere = fixture.runningScan("https://other.test/");
    struct Row {
        JSONValue::Object arguments;
        std::string message;
    };
    // Where two scans are unusable the base is named: with "nope" and "nada" the answer is about
    // nope, and with two running scans it is about the base. A row that expects a later refusal
    // has to satisfy the checks before it, which is why the argument rows use a stored scan for
    // both ids.
    const Row rows[] = {
        {{{"head_scan_id", stored.id}}, "base_scan_id must not be empty."},
        // Arguments are read before any scan is looked up.
        {{{"base_scan_id", "nope"}}, "head_scan_id must not be empty."},
        {{{"base_scan_id", stored.id}, {"head_scan_id", 2}}, "head_scan_id must be a string."},
        {{{"base_scan_id", stored.id}, {"head_scan_id", stored.id}, {"min_word_count_change", 0}},
         "min_word_count_change must be between 1 and 1000000."},
        {{{"base_scan_id", stored.id}, {"head_scan_id", stored.id}, {"min_word_count_change", 1.5}},
         "min_word_count_change must be an integer."},
        {{{"base_scan_id", stored.id}, {"head_scan_id", stored.id}, {"page_change_field", "Title"}},
         "page_change_field must be one of indexable, canonical, redirect_target, title, "
         "meta_description, h1, word_count."},
        {{{"base_scan_id", "nope"}, {"head_scan_id", "nada"}},
         "No scan with id nope. Call list_scans to find scan ids."},
        {{{"base_scan_id", stored.id}, {"head_scan_id", "nada"}},
         "No scan with id nada. Call list_scans to find scan ids."},
        // Another website is reported before a running scan.
        {{{"base_scan_id", stored.id}, {"head_scan_id", elsewhere.id}},
         "The scans belong to different websites (https://example.com/ and https://other.test/)."},
        {{{"base_scan_id", runningBase.id}, {"head_scan_id", runningHead.id}},
         "Scan " + runningBase.id + " is still running; its results are not available yet."},
        {{{"base_scan_id", stored.id}, {"head_scan_id", runningHead.id}},
         "Scan " + runningHead.id + " is still running; its results are not available yet."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(fixture.errorText("compare_scans", row.arguments), row.message);
    }
}

} // namespace
} // namespace vantorel
