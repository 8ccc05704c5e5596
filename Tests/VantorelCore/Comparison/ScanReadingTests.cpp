#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

const std::string home = "https://a.test/";
const std::string page = home + "page";
const std::string partner = home + "partner";

using Role = ScanReading::Role;

const ScanReading::Extent whole{
    .ranToEnd = true, .readWholeSite = true, .readSomePage = true, .renderedEveryPage = true};
const ScanReading::Extent limited{.ranToEnd = true, .readSomePage = true};
const ScanReading::Extent stopped{.readSomePage = true};
const ScanReading::Extent refused{.ranToEnd = true};

ScanReading::Page served(std::int64_t status = 200) {
    return ScanReading::pageOf(status, false);
}

ScanReading::Page rendered() {
    return ScanReading::pageOf(200, true);
}

ScanReading::Page
renderFailed(ScanReading::RenderFailure failure = ScanReading::RenderFailure::page) {
    return ScanReading::pageOf(200, true, &failure);
}

Finding finding(IssueCode code, const std::string& url = page) {
    return Finding::make(code, url, "", "detail");
}

Finding duplicateOf(const std::string& url, const std::vector<std::string>& partners) {
    return Finding::make(IssueCode::titleDuplicate, url, "Same", "detail", std::nullopt,
                         FindingEvidence{{EvidenceItem::make(
                             "duplicate_urls", "Pages with the same title", EvidenceRole::observed,
                             EvidenceOrigin::rawHTML, EvidenceValue::urlList(partners))}});
}

ScanReading reading(Role role, ScanReading::Extent extent, ScanReading::Pages pages,
                    bool renderJavaScript = false) {
    return ScanReading(role, extent, std::move(pages), renderJavaScript, {}, {});
}

// What a scan read, finding by finding: each basis asks for its own kind of
// answer, and a page the scan holds without one reads as nothing.
TEST(ScanReading, EachBasisReadsWhatDecidesIt) {
    const Finding title = finding(IssueCode::titleMissing);
    const Finding failed = finding(IssueCode::fetchFailed);
    const Finding network = finding(IssueCode::siteNetworkErrors, home);
    const Finding robots = finding(IssueCode::robotsTxtNoSitemap, home + "robots.txt");
    const Finding jsTitle = finding(IssueCode::jsTitleChanged);
    const Finding renderFailure = finding(IssueCode::jsRenderFailed);
    const Finding orphan = finding(IssueCode::orphanPage);
    const Finding duplicate = duplicateOf(page, {partner});
    const struct {
        const char* name;
        ScanReading::Extent extent;
        ScanReading::Pages pages;
        bool renderJavaScript;
        std::vector<Finding> read;
        std::vector<Finding> notRead;
    } cases[] = {
        {"a whole scan reads everything, also pages it does not hold",
         whole,
         {},
         true,
         {title, failed, network, robots, jsTitle, renderFailure, orphan, duplicate},
         {}},
        {"a page the limited scan never fetched",
         limited,
         {{home, served()}},
         false,
         {network, robots},
         {title, failed, jsTitle, renderFailure, orphan, duplicate}},
        {"a page that timed out",
         limited,
         {{page, served(0)}, {partner, served()}},
         false,
         {failed, network, robots},
         {title, duplicate, orphan}},
        {"a withheld page",
         limited,
         {{page, served(503)}, {partner, served()}},
         false,
         {failed},
         {title, duplicate}},
        {"404 is a definitive answer",
         limited,
         {{page, served(404)}, {partner, served()}},
         false,
         {title, failed, duplicate},
         {orphan}},
        {"the partner was never reached", limited, {{page, served()}}, false, {title}, {duplicate}},
        {"the partner was withheld",
         limited,
         {{page, served()}, {partner, served(429)}},
         false,
         {title},
         {duplicate}},
        {"a stopped scan: nothing of the site as a whole",
         stopped,
         {{page, served()}, {partner, served()}},
         false,
         {title, duplicate},
         {network, robots, orphan}},
        {"a refused start page: site files say nothing, failures are seen",
         refused,
         {{home, served(403)}},
         false,
         {network},
         {robots, title}},
        {"rendered", limited, {{page, rendered()}}, true, {jsTitle, renderFailure}, {}},
        {"rendering failed: no rendered page to judge, but it was tried",
         limited,
         {{page, renderFailed()}},
         true,
         {renderFailure},
         {jsTitle}},
        {"served only: nothing of rendering",
         limited,
         {{page, served()}},
         false,
         {title},
         {jsTitle, renderFailure}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ScanReading scan = reading(Role::later, row.extent, row.pages, row.renderJavaScript);
        for (const Finding& read : row.read)
            EXPECT_TRUE(scan.hasRead(read, false)) << rawValue(read.code);
        for (const Finding& notRead : row.notRead)
            EXPECT_FALSE(scan.hasRead(notRead, false)) << rawValue(notRead.code);
    }
}

TEST(ScanReading, AFailureAScanReportsIsWhatItSaw) {
    const ScanReading scan = reading(Role::earlier, stopped, {});
    for (const Finding& failure :
         {finding(IssueCode::fetchFailed), finding(IssueCode::siteNetworkErrors, home)}) {
        SCOPED_TRACE(rawValue(failure.code));
        EXPECT_FALSE(scan.hasRead(failure, false));
        EXPECT_TRUE(scan.hasRead(failure, true));
    }
}

TEST(ScanReading, PartnersCutFromTheListAreReadOnlyByAWholeScan) {
    Finding cut = duplicateOf(page, {partner});
    cut.evidence->items[0].truncated = true;
    Finding unrecorded = finding(IssueCode::titleDuplicate);
    const ScanReading::Pages both{{page, served()}, {partner, served()}};
    for (const Finding& incomplete : {cut, unrecorded}) {
        EXPECT_FALSE(reading(Role::later, limited, both).hasRead(incomplete, false));
        EXPECT_TRUE(reading(Role::later, whole, both).hasRead(incomplete, false));
    }
}

// A later scan reads a resource by checking it again; an earlier whole scan
// met every resource its pages use, unless its check got no answer.
TEST(ScanReading, ResourcesAreReadByTheirChecks) {
    const std::string image = home + "x.png";
    const Finding broken = finding(IssueCode::imageBroken, image);
    const auto coverage = [&](std::optional<ResourceCheckOutcome> outcome) {
        return [=]() {
            ResourceCheckReport report;
            if (outcome) {
                ResourceCheck check;
                check.url = image;
                check.outcome = *outcome;
                report.results.push_back(check);
            }
            return ResourceCheckCoverage(report, {}, *URL::parse(home), CrawlScope::host);
        };
    };
    const struct {
        const char* name;
        Role role;
        ScanReading::Extent extent;
        std::optional<ResourceCheckOutcome> outcome;
        bool read;
    } cases[] = {
        {"checked again", Role::later, whole, ResourceCheckOutcome::ok, true},
        {"not checked again", Role::later, whole, std::nullopt, false},
        {"its check timed out", Role::later, whole, ResourceCheckOutcome::timeout, false},
        {"an earlier whole scan never met it", Role::earlier, whole, std::nullopt, true},
        {"an earlier whole scan's check timed out", Role::earlier, whole,
         ResourceCheckOutcome::timeout, false},
        {"an earlier scan that stopped never met it", Role::earlier, stopped, std::nullopt, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ScanReading scan(row.role, row.extent, {}, false, {}, coverage(row.outcome));
        EXPECT_EQ(scan.hasRead(broken, false), row.read);
    }
}

// Rendered, rendering failed and served scans of one unchanged page: the
// JavaScript findings change only between two renderings.
TEST(ScanReading, JavaScriptFindingsCompareOnlyWhereBothScansRendered) {
    const Finding jsTitle = finding(IssueCode::jsTitleChanged);
    const Finding renderFailure = finding(IssueCode::jsRenderFailed);
    const ScanReading renderedScan = reading(Role::later, limited, {{page, rendered()}}, true);
    const ScanReading failedScan = reading(Role::later, limited, {{page, renderFailed()}}, true);
    const ScanReading servedScan = reading(Role::later, limited, {{page, served()}}, false);
    const auto asEarlier = [](ScanReading::Page read, bool renderJavaScript) {
        return reading(Role::earlier, limited, {{page, read}}, renderJavaScript);
    };
    const struct {
        const char* name;
        ScanReading base;
        std::vector<Finding> baseFindings;
        const ScanReading& head;
        std::vector<Finding> headFindings;
        ScanComparison expected;
    } cases[] = {
        {"rendered, then no browser",
         asEarlier(rendered(), true),
         {jsTitle},
         failedScan,
         {renderFailure},
         {.introduced = {renderFailure}, .notChecked = {jsTitle}}},
        {"no browser, then rendered",
         asEarlier(renderFailed(), true),
         {renderFailure},
         renderedScan,
         {jsTitle},
         {.resolved = {renderFailure}, .notChecked = {jsTitle}}},
        {"served, then rendered",
         asEarlier(served(), false),
         {},
         renderedScan,
         {jsTitle},
         {.notChecked = {jsTitle}}},
        {"rendered, then served",
         asEarlier(rendered(), true),
         {jsTitle},
         servedScan,
         {},
         {.notChecked = {jsTitle}}},
        {"served, then asked to render without a browser",
         asEarlier(served(), false),
         {},
         failedScan,
         {renderFailure},
         {.notChecked = {renderFailure}}},
        {"rendered twice",
         asEarlier(rendered(), true),
         {jsTitle},
         renderedScan,
         {},
         {.resolved = {jsTitle}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScanComparison::make(row.baseFindings, row.headFindings, row.base, row.head),
                  row.expected);
    }
}

// A page's content findings of a rendered scan and of one that read the
// page as served judge different HTML: they are not checked. A render that
// failed on the page itself was an attempt on it, as the rendering scan's.
TEST(ScanReading, PageFindingsCompareOnlyWhereBothScansJudgedTheSameHTML) {
    const Finding thin = finding(IssueCode::contentThin);
    const auto scanOf = [](Role role, ScanReading::Page read, bool renderJavaScript) {
        return reading(role, limited, {{page, read}}, renderJavaScript);
    };
    const auto noBrowser = renderFailed(ScanReading::RenderFailure::noBrowser);
    const struct {
        const char* name;
        ScanReading::Page base;
        bool baseRenders;
        ScanReading::Page head;
        bool headRenders;
        bool compared;
    } cases[] = {
        {"rendered twice", rendered(), true, rendered(), true, true},
        {"served twice", served(), false, served(), false, true},
        {"rendered, then no browser", rendered(), true, noBrowser, true, false},
        {"no browser, then served", noBrowser, true, served(), false, true},
        {"served, then rendered", served(), false, rendered(), true, false},
        {"rendered, then its own render failed", rendered(), true, renderFailed(), true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ScanComparison comparison =
            ScanComparison::make({thin}, {}, scanOf(Role::earlier, row.base, row.baseRenders),
                                 scanOf(Role::later, row.head, row.headRenders));
        EXPECT_EQ(comparison.resolved.size(), row.compared ? 1u : 0u);
        EXPECT_EQ(comparison.notChecked.size(), row.compared ? 0u : 1u);
    }
}

} // namespace
} // namespace vantorel
