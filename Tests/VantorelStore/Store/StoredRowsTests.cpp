#include "StoreTesting.h"

#include <VantorelStore/Store/StoredRows.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;

const std::string root = "https://example.com/";

FindingEvidence evidenceOf(std::int64_t value) {
    return {{EvidenceItem::make("length", "Length", EvidenceRole::measured, EvidenceOrigin::rawHTML,
                                EvidenceValue::integer(value), EvidenceUnit::characters)}};
}

// The save writes each record's text and binds beside it only what the
// writer reads itself, so a record whose text is made is given up at once:
// a page but its URL and status code, a finding's evidence. Enough rows
// that workers make them, in tasks that end at other rows than the writer.
TEST(StoredRows, RowTextsGiveUpEachRecordOnceItsTextIsMade) {
    std::vector<PageSnapshot> pages;
    for (int i = 0; i < 60; ++i)
        pages.push_back(htmlPage(root + "p" + std::to_string(i), i % 7 == 0 ? 404 : 200));
    const std::vector<PageSnapshot> madeFrom = pages;
    RowTexts<std::string> snapshots = StoredRows::snapshotTexts(pages);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(snapshots.next(), StoredRows::jsonText(madeFrom[i]));
        EXPECT_EQ(pages[i],
                  (PageSnapshot{.url = madeFrom[i].url, .statusCode = madeFrom[i].statusCode}));
    }

    std::vector<Finding> findings;
    for (int i = 0; i < 900; ++i) {
        Finding each = testing::finding(IssueCode::titleTooLong, root + "p" + std::to_string(i));
        if (i % 3 != 0)
            each.evidence = evidenceOf(i);
        findings.push_back(std::move(each));
    }
    const std::vector<Finding> written = findings;
    // Not in list order, as the report order may not be.
    std::vector<std::size_t> order(findings.size());
    std::iota(order.rbegin(), order.rend(), 0);
    RowTexts<std::optional<std::string>> evidence = StoredRows::evidenceTexts(findings, order);
    for (const std::size_t index : order) {
        SCOPED_TRACE(index);
        const Finding& original = written[index];
        EXPECT_EQ(evidence.next(),
                  original.evidence ? std::optional(original.evidence->jsonText()) : std::nullopt);
        Finding withoutEvidence = original;
        withoutEvidence.evidence = std::nullopt;
        EXPECT_EQ(findings[index], withoutEvidence);
    }
}

// The save gives its records up as it writes them, and works the views
// out from what it took of the findings first: what it stores and keeps is
// what it was given, and what a store that reads the rows works out.
TEST(StoredRows, ASaveThatGivesUpItsRecordsStoresThemWhole) {
    testing::StoreFixture fixture;
    const ScanRecord scan = fixture.runningScan(root);
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    for (int i = 0; i < 60; ++i) {
        const std::string url = root + "p" + std::to_string(i);
        PageSnapshot page = htmlPage(url, i % 9 == 0 ? 404 : 200);
        page.links.push_back({.href = root + "p" + std::to_string((i * 7) % 60)});
        pages.push_back(std::move(page));
        for (int j = 0; j < 15; ++j) {
            Finding each = testing::finding(j % 2 ? IssueCode::titleTooLong : IssueCode::h1Missing,
                                            url, "subject " + std::to_string(j));
            if (j % 4 != 0)
                each.evidence = evidenceOf(i * 100 + j);
            findings.push_back(std::move(each));
        }
    }
    findings.push_back(testing::finding(IssueCode::robotsTxtUnreachable, root));
    const std::vector<PageSnapshot> givenPages = pages;
    const std::vector<Finding> givenFindings = findings;
    const CrawlFacts facts = testing::sampleFacts();
    fixture.store().saveResults(scan.id, ScanStatus::completed, "completed", std::move(pages),
                                facts, std::move(findings), std::nullopt);

    ScanStore& store = fixture.store();
    std::vector<PageSnapshot> byURL = givenPages;
    std::sort(byURL.begin(), byURL.end(),
              [](const PageSnapshot& a, const PageSnapshot& b) { return a.url < b.url; });
    EXPECT_EQ(store.pages(scan.id), byURL);
    EXPECT_EQ(store.allFindings(scan.id), Finding::sorted(givenFindings));
    const auto statuses = PageIndexingStatus::byURL(givenPages, &facts, givenFindings);
    const auto indexability = PageIndexability::byURL(givenPages);
    const auto total = static_cast<std::int64_t>(givenFindings.size());
    EXPECT_EQ(*store.indexingStatuses(scan.id), statuses);
    EXPECT_EQ(*store.indexability(scan.id), indexability);
    EXPECT_EQ(store.findings(scan.id, {}, std::nullopt, 1).total, total);

    // From what the save stored beside the rows.
    ScanStore& reader = fixture.reopen();
    EXPECT_EQ(*reader.indexingStatuses(scan.id), statuses);
    EXPECT_EQ(*reader.indexability(scan.id), indexability);
    EXPECT_EQ(reader.findings(scan.id, {}, std::nullopt, 1).total, total);
}

} // namespace
} // namespace vantorel
