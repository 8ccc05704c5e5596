/*
 * These tests cover reading a scan's findings back: by filter, page by page with a cursor, by
 * exact URL, and with the evidence left as stored text. The fixture saves one finished scan of
 * nine findings, and the expected results are mostly taken from the same findings in memory, put
 * in report order by Finding::sorted. Several tests then change rows through a side connection to
 * imitate unusual stored data. Where a total depends on such a change they also clear the scan's
 * stored views and reopen the store, since totals of finished scans are kept.
 */
#include <Tests/VantorelStore/Store/StoreTesting.h>
#include <VantorelCore/Text/Base64.h>
#include <VantorelStore/Store/StoredRows.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using testing::finding;
using testing::htmlPage;
using testing::StoreFixture;
using Status = PageIndexingStatus::Status;

const std::string root = "https://example.com/";

FindingFilter urlContaining(const char* text, std::optional<Severity> severity = {}) {
    FindingFilter filter;
    filter.severity = severity;
    // An empty text is still set as a filter value, which differs from leaving the field out; the
    // empty substring case relies on that.
    filter.urlContains = text;
    return filter;
}

// A finished scan with pages of every kind the page filters tell apart:
// indexable, an error status, noindex that also looks like a soft 404 (noindex
// wins), and a plain soft 404.
class FindingQuery : public ::testing::Test {
protected:
    void SetUp() override {
        scan = fixture.runningScan();
        PageSnapshot noindex = htmlPage(root + "noindex");
        noindex.robotsMeta = {"noindex"};
        pages = {htmlPage(root), htmlPage(root + "gone", 404), noindex, htmlPage(root + "soft")};
        // The last two URLs, llms.txt and the one in capitals, have no page in the scan, so
        // neither the indexable nor the not indexable filter returns their findings. The list is
        // deliberately not in report order: a critical finding stands near its end.
        findings = {
            finding(IssueCode::titleMissing, root),
            finding(IssueCode::h1Missing, root),
            finding(IssueCode::h1Missing, root + "gone"),
            finding(IssueCode::soft404, root + "noindex"),
            finding(IssueCode::soft404, root + "soft"),
            Finding::make(IssueCode::mixedContent, root + "soft", "http://a.example/x.png", "Mixed",
                          std::nullopt, std::nullopt, Severity::warning),
            // About the whole site, though it names the start page.
            finding(IssueCode::siteDNSFailure, root),
            finding(IssueCode::agentLlmsTxtFound, root + "llms.txt"),
            finding(IssueCode::titleTooLong, "https://EXAMPLE.com/%_x"),
        };
        store().saveResults(scan.id, ScanStatus::completed, "completed", pages, {}, findings,
                            std::nullopt);
    }

    // Taken from the fixture at each call, so a test can reopen the store midway and carry on with
    // the new one.
    ScanStore& store() { return fixture.store(); }

    // The default limit of 100 is well above the nine findings, so a call without a limit gets all
    // matches in one page.
    FindingPage query(const FindingFilter& filter, std::optional<std::string> cursor = {},
                      std::int64_t limit = 100) {
        return store().findings(scan.id, filter, cursor, limit);
    }

    StoreFixture fixture;
    ScanRecord scan;
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
};

TEST_F(FindingQuery, KeepsTheFindingsEveryFilterFieldNames) {
    struct Case {
        const char* name;
        FindingFilter filter;
        // Each entry is a code, a space and a URL. The order within a row does not matter, because
        // the loop below rebuilds the list in report order.
        std::vector<std::string> expected;
    };
    // Fields that are set must all match: a soft 404 code together with the metadata category
    // gives nothing, although soft 404 findings exist. Fields left out do not restrict the result.
    const std::vector<Case> cases = {
        {"severity",
         {.severity = Severity::warning},
         {"h1_missing https://example.com/", "h1_missing https://example.com/gone",
          "soft_404 https://example.com/noindex", "soft_404 https://example.com/soft",
          "mixed_content https://example.com/soft"}},
        {"code",
         {.code = IssueCode::soft404},
         {"soft_404 https://example.com/noindex", "soft_404 https://example.com/soft"}},
        {"category",
         {.category = IssueCategory::agentReadiness},
         {"agent_llms_txt_found https://example.com/llms.txt"}},
        {"a code outside the category",
         {.code = IssueCode::soft404, .category = IssueCategory::metadata},
         {}},
        {"code and severity",
         {.severity = Severity::warning, .code = IssueCode::h1Missing},
         {"h1_missing https://example.com/", "h1_missing https://example.com/gone"}},
        {"URL substring",
         urlContaining("/so"),
         {"mixed_content https://example.com/soft", "soft_404 https://example.com/soft"}},
        // Matched as written: case counts, and % and _ are no wildcards.
        {"URL substring in another case",
         urlContaining("EXAMPLE.com/"),
         {"title_too_long https://EXAMPLE.com/%_x"}},
        {"URL substring with LIKE wildcards",
         urlContaining("%_"),
         {"title_too_long https://EXAMPLE.com/%_x"}},
        {"URL substring that is SQL", urlContaining("' OR 1=1 --"), {}},
        {"empty URL substring",
         urlContaining("", Severity::critical),
         {"title_missing https://example.com/", "site_dns_failure https://example.com/"}},
        // Findings about the whole site have no page, whatever URL they name.
        {"indexable pages",
         {.pageIndexability = PageIndexabilityFilter::indexable},
         {"title_missing https://example.com/", "h1_missing https://example.com/",
          "mixed_content https://example.com/soft", "soft_404 https://example.com/soft"}},
        {"pages not indexable",
         {.pageIndexability = PageIndexabilityFilter::notIndexable},
         {"h1_missing https://example.com/gone", "soft_404 https://example.com/noindex"}},
        // The winning status only: the noindex page is a soft 404 too.
        {"indexing status",
         {.pageIndexingStatus = Status::soft404},
         {"mixed_content https://example.com/soft", "soft_404 https://example.com/soft"}},
        {"indexing status of no page", {.pageIndexingStatus = Status::serverError}, {}},
        {"page and severity",
         {.severity = Severity::warning, .pageIndexability = PageIndexabilityFilter::indexable},
         {"mixed_content https://example.com/soft", "h1_missing https://example.com/",
          "soft_404 https://example.com/soft"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = c.expected;
        // Report order: severity, then URL, then code.
        std::vector<Finding> wanted;
        // Walking the sorted findings and picking those named gives the expected result in the
        // order the store must return it.
        for (const auto& f : Finding::sorted(findings)) {
            if (std::count(expected.begin(), expected.end(),
                           std::string(rawValue(f.code)) + " " + f.url))
                wanted.push_back(f);
        }
        // An expected text that matches no finding would otherwise be dropped silently, and a
        // misspelt row could pass with a shorter list.
        ASSERT_EQ(wanted.size(), expected.size()) << "a row names a finding the scan lacks";
        const FindingPage page = query(c.filter);
        EXPECT_EQ(page.findings, wanted);
        EXPECT_EQ(page.total, static_cast<std::int64_t>(wanted.size()));
        EXPECT_EQ(page.nextCursor, std::nullopt);
    }
}

TEST_F(FindingQuery, PagesThroughTheMatchesWithOneTotal) {
    const std::vector<Finding> all = Finding::sorted(findings);
    const auto total = static_cast<std::int64_t>(all.size());
    // Every page size, the degenerate ones included, gives every finding once, in order.
    for (const std::int64_t limit :
         {std::int64_t{-3}, std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, total - 1, total,
          total + 1, std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(limit);
        // Limits below one are treated as one, so -3 and 0 must give the same nine pages as 1.
        const std::int64_t pageSize = std::max<std::int64_t>(limit, 1);
        std::vector<Finding> seen;
        std::optional<std::string> cursor;
        // This counter hides the fixture's vector of the same name inside the loop.
        int pages = 0;
        do {
            const FindingPage page = query({}, cursor, limit);
            // The total covers all matches of the filter, not those left after the cursor, so it
            // stays the same from page to page.
            EXPECT_EQ(page.total, total);
            EXPECT_LE(static_cast<std::int64_t>(page.findings.size()), pageSize);
            seen.insert(seen.end(), page.findings.begin(), page.findings.end());
            cursor = page.nextCursor;
            // Stops the test if a cursor keeps coming back; the real maximum is nine pages.
            ASSERT_LT(++pages, 100);
        } while (cursor);
        EXPECT_EQ(seen, all);
        // A page that ends exactly at the last match has no cursor.
        EXPECT_EQ(pages, total / pageSize + (total % pageSize != 0));
    }
}

// Totals are kept per finished scan: counted from the findings the save had
// at hand, read from the counts it stored, or counted from the file, and each must be the number of
// findings the pages of that filter hold.
TEST_F(FindingQuery, TotalsAreTheMatchesWhetherCountedAtTheSaveOrFromTheFile) {
    // The pair of critical severity and missing h1 matches nothing, since the saved h1 findings
    // are warnings, so a total of zero is checked as well.
    const std::vector<std::pair<const char*, FindingFilter>> filters = {
        {"none", {}},
        {"severity", {.severity = Severity::warning}},
        {"a severity two codes allow", {.severity = Severity::high}},
        {"code", {.code = IssueCode::h1Missing}},
        {"code and severity", {.severity = Severity::critical, .code = IssueCode::h1Missing}},
        {"category", {.category = IssueCategory::agentReadiness}},
        {"category and severity",
         {.severity = Severity::critical, .category = IssueCategory::metadata}},
        {"URL substring", urlContaining("soft")},
        {"another URL substring", urlContaining("so")},
        {"URL substring and severity", urlContaining("so", Severity::warning)},
        {"indexable pages", {.pageIndexability = PageIndexabilityFilter::indexable}},
        {"indexing status", {.pageIndexingStatus = Status::soft404}},
    };
    // The parameter is just a label for the trace and hides the fixture's store() here. Each
    // filter is read in pages of two and the rows are added up; that sum, not a fixed number, is
    // what the reported total has to equal, so the same check still holds after rows have been
    // changed.
    const auto check = [&](const char* store) {
        SCOPED_TRACE(store);
        for (const auto& [name, filter] : filters) {
            SCOPED_TRACE(name);
            std::int64_t paged = 0;
            std::optional<std::string> cursor;
            // The body runs once even when nothing matches, leaving the sum at 0.
            do {
                const FindingPage page = query(filter, cursor, 2);
                paged += static_cast<std::int64_t>(page.findings.size());
                cursor = page.nextCursor;
            } while (cursor);
            EXPECT_EQ(query(filter).total, paged);
        }
    };
    check("the store that saved the scan and kept its views");
    fixture.reopen();
    check("a store opened on the file, with the views stored at the save");
    auto db = fixture.sideConnection();
    // Clearing the column removes the counts saved with the scan. The reopen has to follow,
    // because the store already open may still hold totals of its own.
    db->run("UPDATE scans SET views = NULL");
    fixture.reopen();
    check("a store opened on the file, counting the rows");

    // Rows an older release could have left: a severity that is no raw value
    // and a code the catalog no longer knows.
    db->run("UPDATE findings SET severity = 'severe' WHERE code = 'title_missing'");
    // The views are still NULL from the update above, so the totals have to be counted from these
    // changed rows.
    db->run("UPDATE findings SET code = 'retired_code' WHERE code = 'site_dns_failure'");
    fixture.reopen();
    check("a store opened on the file");
}

TEST(FindingQueryTotals, ARunningScanIsCountedAgainOnceItsFindingsAreSaved) {
    StoreFixture fixture;
    const ScanRecord scan = fixture.runningScan();
    ScanStore& store = fixture.store();
    const FindingFilter byURL = urlContaining("example");
    // Asking while the scan still runs is the point: a zero kept from these two calls would be
    // returned again after the save in place of 2. One call has no filter and the other a URL
    // substring, so both kinds of total are covered.
    EXPECT_EQ(store.findings(scan.id, {}, std::nullopt, 10).total, 0);
    EXPECT_EQ(store.findings(scan.id, byURL, std::nullopt, 10).total, 0);
    store.saveResults(scan.id, ScanStatus::completed, "completed", {htmlPage(root)}, {},
                      {finding(IssueCode::titleMissing, root), finding(IssueCode::h1Missing, root)},
                      std::nullopt);
    EXPECT_EQ(store.findings(scan.id, {}, std::nullopt, 10).total, 2);
    EXPECT_EQ(store.findings(scan.id, byURL, std::nullopt, 10).total, 2);
}

TEST_F(FindingQuery, ACursorIsTheLastRowIdItExamined) {
    auto db = fixture.sideConnection();
    std::vector<std::int64_t> ids;
    // The file holds a single scan at this point, so the query needs no scan id, and ids[n] is the
    // row of the finding at position n.
    for (const auto& row : db->query("SELECT id FROM findings ORDER BY id"))
        ids.push_back(*row.values.at(0).asInteger());

    const FindingPage first = query({}, std::nullopt, 3);
    // A limit of 3 examines the first three rows, so the cursor carries the id of the third.
    EXPECT_EQ(first.nextCursor, ScanStore::encodeCursor(ids[2]));
    EXPECT_EQ(ScanStore::decodeCursor(*first.nextCursor), ids[2]);

    // Past every row: nothing, no cursor, the same total.
    const FindingPage beyond = query({}, ScanStore::encodeCursor(ids.back()), 3);
    EXPECT_TRUE(beyond.findings.empty());
    EXPECT_EQ(beyond.nextCursor, std::nullopt);
    EXPECT_EQ(beyond.total, static_cast<std::int64_t>(ids.size()));

    // A row whose code the catalog does not know is neither counted nor returned.
    // Such a row comes from an older release's file, so a store opened on it
    // finds it there from the start.
    db->run("UPDATE findings SET code = 'retired_code' WHERE id = ?",
            {SQLiteValue::integer(ids[1])});
    // As the total is to be counted from the changed rows, the stored views are cleared and the
    // store reopened.
    db->run("UPDATE scans SET views = NULL");
    fixture.reopen();
    const FindingPage skipping = query({}, std::nullopt, 2);
    EXPECT_EQ(skipping.total, static_cast<std::int64_t>(ids.size()) - 1);
    EXPECT_EQ(skipping.findings.size(), 2u);
    // The second row is skipped, so the first and third fill the page of two and the cursor names
    // the third. The total drops from nine to eight.
    EXPECT_EQ(skipping.nextCursor, ScanStore::encodeCursor(ids[2]));

    // A cursor from another scan's findings is a plain threshold here.
    const ScanRecord other = fixture.runningScan("https://other.example/");
    // Saved after the fixture's scan, these findings get higher row ids, so a cursor taken from
    // them lies past all rows of the first scan.
    store().saveResults(other.id, ScanStatus::completed, "completed", {}, {},
                        {finding(IssueCode::titleMissing, "https://other.example/"),
                         finding(IssueCode::h1Missing, "https://other.example/")},
                        std::nullopt);
    const auto otherFirst = store().findings(other.id, {}, std::nullopt, 1);
    ASSERT_TRUE(otherFirst.nextCursor);
    const FindingPage foreign = query({}, otherFirst.nextCursor, 100);
    EXPECT_TRUE(foreign.findings.empty());
    // The total ignores the cursor, so it is unchanged even though the page is empty.
    EXPECT_EQ(foreign.total, skipping.total);
    // An id of -1 lies below both rows, so the reading starts at the first one.
    const FindingPage fromTheStart =
        store().findings(other.id, {}, ScanStore::encodeCursor(-1), 100);
    EXPECT_EQ(fromTheStart.findings.size(), 2u);
}

TEST(FindingCursor, EncodesTheRowIdAndRefusesEverythingElse) {
    // The cursor is the Base64 form of the text f: followed by the decimal id, so 42 is encoded
    // from f:42.
    EXPECT_EQ(ScanStore::encodeCursor(42), "Zjo0Mg==");
    EXPECT_EQ(ScanStore::encodeCursor(-1), "ZjotMQ==");
    for (const std::int64_t id :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1},
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(ScanStore::decodeCursor(ScanStore::encodeCursor(id)), id);
    // Decoding accepts a leading plus sign, although encoding writes 42 without one.
    EXPECT_EQ(ScanStore::decodeCursor(Text::base64Encoded("f:+7")), 7);

    // Refused are a missing or non-numeric id, another prefix or its capital form, spaces around
    // the number, bytes before the prefix, and 9223372036854775808, which is one more than a
    // signed 64-bit integer holds. The last four are not valid encodings of a cursor at all.
    for (const std::string& text : {
             Text::base64Encoded("f:"),
             Text::base64Encoded("f:abc"),
             Text::base64Encoded("g:42"),
             Text::base64Encoded("F:42"),
             Text::base64Encoded("f: 42"),
             Text::base64Encoded("f:42 "),
             Text::base64Encoded("f:9223372036854775808"),
             Text::base64Encoded("x f:42"),
             std::string("Zjo0Mg"),     // padding missing
             std::string("Zjo0Mg==\n"), // a line break
             std::string("not a cursor"),
             std::string(),
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ScanStore::decodeCursor(text), std::nullopt);
    }
}

TEST_F(FindingQuery, RefusesUnknownScansAndCursors) {
    try {
        query({}, "not a cursor");
        // Reached when the call does not throw. FAIL records the failure and returns from the
        // test; it throws nothing that the handler below could catch.
        FAIL() << "accepted";
    } catch (const ScanStoreError& error) {
        EXPECT_EQ(error, ScanStoreError::invalidCursor());
    }
    // The scan is checked first, whatever else the call carries.
    try {
        store().findings("nope", {.pageIndexability = PageIndexabilityFilter::indexable},
                         "not a cursor", 10);
        FAIL() << "accepted";
    } catch (const ScanStoreError& error) {
        // Comparing the whole error also checks that it names the id that was asked for.
        EXPECT_EQ(error, ScanStoreError::scanNotFound("nope"));
    }
    EXPECT_THROW(store().allFindings("nope"), ScanStoreError);
}

TEST_F(FindingQuery, TheFindingsOfOneURLAreThoseOfItsExactText) {
    const ScanRecord other = fixture.runningScan("https://other.example/");
    // The other scan has a finding at the very same URL, so a lookup by URL alone, without the
    // scan, would return one too many.
    store().saveResults(other.id, ScanStatus::completed, "completed", {}, {},
                        {finding(IssueCode::titleMissing, root)}, std::nullopt);
    const auto at = [&](const std::string& url) {
        std::vector<std::string> keys;
        for (const auto& f : store().findingsAt(scan.id, url))
            keys.push_back(std::string(rawValue(f.code)) + " " + f.url);
        return keys;
    };
    using Keys = std::vector<std::string>;
    // Report order, site-wide findings included, another scan's left out.
    EXPECT_EQ(at(root),
              (Keys{"site_dns_failure " + root, "title_missing " + root, "h1_missing " + root}));
    EXPECT_EQ(at(root + "soft"),
              (Keys{"mixed_content " + root + "soft", "soft_404 " + root + "soft"}));
    // These near misses are a prefix, an added slash, a missing slash, and the first 20 characters
    // of the capitals URL, which are the start page's address in another case. None may match.
    for (const std::string& url : {root + "sof", root + "soft/", std::string("https://example.com"),
                                   std::string("https://EXAMPLE.com/%_x").substr(0, 20)}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(at(url).empty());
    }
    EXPECT_EQ(at("https://EXAMPLE.com/%_x"), (Keys{"title_too_long https://EXAMPLE.com/%_x"}));
    // Every finding's URL gives back the findings allFindings has there.
    for (const auto& f : findings) {
        std::vector<Finding> expected;
        // Filtering keeps the order of allFindings, so the comparison covers the order as well as
        // the content.
        for (const auto& all : store().allFindings(scan.id)) {
            if (all.url == f.url)
                expected.push_back(all);
        }
        EXPECT_EQ(store().findingsAt(scan.id, f.url), expected) << f.url;
    }

    // A row with a code the catalog does not know is no finding.
    fixture.sideConnection()->execute(
        "UPDATE findings SET code = 'retired_code' WHERE code = 'title_missing'");
    // The store is not reopened after the update, so this lookup has to reflect the row as it now
    // stands.
    EXPECT_EQ(at(root), (Keys{"site_dns_failure " + root, "h1_missing " + root}));
    EXPECT_THROW(store().findingsAt("nope", root), ScanStoreError);
}

// The window lists every finding and decodes the evidence of the one shown:
// the stored findings are allFindings with the evidence left in its column's
// text, whatever that text holds, however many rows are read (in batches,
// and in parts on connections of their own).
TEST(FindingQueryStoredFindings, AreAllFindingsWithTheEvidenceLeftAsStored) {
    struct Case {
        int count;
        std::size_t detailBytes; // long details spread the rows over many batches
    };
    // Ten more than one read part holds, so that the ids do not fit in a single part.
    const int parted = static_cast<int>(StoredRows::findingIDsPerReadPart) + 10;
    // The middle case holds 600 details of 5000 bytes, about 3 MB, so there the size of the rows
    // and not their number is what grows.
    for (const Case c : {Case{40, 10}, Case{600, 5000}, Case{parted, 10}}) {
        SCOPED_TRACE(c.count);
        StoreFixture fixture;
        const ScanRecord scan = fixture.runningScan();
        std::vector<Finding> findings;
        for (int i = 0; i < c.count; ++i) {
            Finding each = finding(i % 2 ? IssueCode::titleTooLong : IssueCode::h1Missing,
                                   root + "p" + std::to_string(i));
            each.detail = std::string(c.detailBytes, static_cast<char>('a' + i % 26));
            // Rows 0, 3, 6 and so on get evidence, the others none, so both a filled and an empty
            // column are read back. The rows changed below include both kinds.
            if (i % 3 == 0)
                each.evidence = FindingEvidence{{EvidenceItem::make(
                    "length", "Length", EvidenceRole::measured, EvidenceOrigin::rawHTML,
                    EvidenceValue::integer(i), EvidenceUnit::characters)}};
            findings.push_back(std::move(each));
        }
        fixture.store().saveResults(scan.id, ScanStatus::completed, "completed", {}, {}, findings,
                                    std::nullopt);
        // Evidence that does not read, codes the catalog does not know (one
        // near the end), and texts that are not UTF-8.
        const auto side = fixture.sideConnection();
        // Builds a quoted SQL literal; the closing quote keeps p3 from also matching p30.
        const auto at = [&](int i) { return "'" + root + "p" + std::to_string(i) + "'"; };
        side->execute("UPDATE findings SET evidence = '{\"items\":1}' WHERE url = " + at(3));
        for (const int unknown : {4, c.count - 2})
            side->execute("UPDATE findings SET code = 'retired_code' WHERE url = " + at(unknown));
        // The byte ff cannot occur in UTF-8, and casting a blob to text stores it unchanged, which
        // gives text columns with unreadable content.
        side->execute("UPDATE findings SET subject = CAST(x'61ff62' AS TEXT), "
                      "evidence = CAST(x'7bff7d' AS TEXT) WHERE url = " +
                      at(6));
        side->execute("UPDATE findings SET severity = CAST(x'ff' AS TEXT) WHERE url = " + at(7));

        const std::vector<Finding> all = fixture.store().allFindings(scan.id);
        const StoredFindings stored = fixture.store().allStoredFindings(scan.id);
        // The sizes are asserted, not merely expected, because the loop below uses one index for
        // all the lists.
        ASSERT_EQ(stored.findings.size(), all.size());
        ASSERT_EQ(stored.evidenceTexts.size(), all.size());
        // The two rows given an unknown code are missing; the rows with damaged evidence, subject
        // or severity still count.
        EXPECT_EQ(all.size(), findings.size() - 2);
        // Leaving out the retired code and ordering by row id lines these rows up with the
        // findings the store returned, so index i means the same finding in each list.
        const auto texts = side->query("SELECT evidence FROM findings WHERE scan_id = ? AND "
                                       "code != 'retired_code' ORDER BY id",
                                       {SQLiteValue::text(scan.id)});
        ASSERT_EQ(texts.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i].url);
            EXPECT_EQ(stored.findings[i].evidence, std::nullopt);
            const std::string* text = texts[i].values.at(0).asText();
            // A column without evidence has to come back as no text, not as an empty one.
            EXPECT_EQ(stored.evidenceTexts[i], text ? std::optional(*text) : std::nullopt);
            Finding whole = stored.findings[i];
            // Decoding the stored text afterwards has to give just what allFindings decoded
            // itself, including for the rows whose evidence does not read.
            whole.evidence = FindingEvidence::fromJSONText(stored.evidenceTexts[i]);
            EXPECT_EQ(whole, all[i]);
        }
        // Searched by URL because saving in report order moves the finding away from the position
        // it was created at.
        const auto repaired = std::find_if(all.begin(), all.end(),
                                           [&](const Finding& f) { return f.url == root + "p6"; });
        ASSERT_NE(repaired, all.end());
        // The bad byte comes back as the three-byte replacement character. The literal is split
        // because a b directly after the last escape would be read as another hex digit of it.
        EXPECT_EQ(repaired->subject, "a\xef\xbf\xbd"
                                     "b");
        EXPECT_THROW(fixture.store().allStoredFindings("nope"), ScanStoreError);
    }
}

// Many findings share their whole sort key (severity, URL, code, subject)
// and differ only in detail: their saved order is their report order, and
// paging by row id keeps it across page boundaries.
TEST(FindingQueryAllFindings, ReadsEveryFindingInReportOrderAcrossPagesTiesIncluded) {
    StoreFixture fixture;
    const ScanRecord scan = fixture.runningScan();
    std::vector<Finding> findings;
    const IssueCode codes[] = {IssueCode::titleMissing, IssueCode::h1Missing,
                               IssueCode::titleTooLong};
    // Three codes and seven URLs make 21 different keys, so about 119 findings share each one and
    // differ just in their detail.
    for (int i = 0; i < 2500; ++i)
        findings.push_back(Finding::make(codes[i % 3], root + "p" + std::to_string(i % 7), "",
                                         "Detail " + std::to_string(i)));
    fixture.store().saveResults(scan.id, ScanStatus::completed, "completed", {}, {}, findings,
                                std::nullopt);
    // Equal keys have to keep their input order through the sort, the save and the read, or this
    // comparison fails.
    EXPECT_EQ(fixture.store().allFindings(scan.id), Finding::sorted(findings));

    std::vector<Finding> paged;
    std::optional<std::string> cursor;
    do {
        // The 833 missing h1 findings fill 22 pages of 37 and a last one of 19. As 37 does not fit
        // the groups of about 119, page boundaries fall inside runs of equal keys, where a lost or
        // repeated row would show.
        FindingPage page =
            fixture.store().findings(scan.id, {.code = IssueCode::h1Missing}, cursor, 37);
        paged.insert(paged.end(), page.findings.begin(), page.findings.end());
        cursor = page.nextCursor;
    } while (cursor);
    std::vector<Finding> h1;
    for (const auto& f : Finding::sorted(findings)) {
        if (f.code == IssueCode::h1Missing)
            h1.push_back(f);
    }
    EXPECT_EQ(paged, h1);
}

} // namespace
} // namespace vantorel
