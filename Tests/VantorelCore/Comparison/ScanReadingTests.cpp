#include <VantorelCore/Comparison/ReadingPair.h>
#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>

#include <gtest/gtest.h>
#include <map>

namespace vantorel {
namespace {

const std::string home = "https://a.test/";
const std::string page = home + "page";
const std::string partner = home + "partner";
const std::string added = home + "added";
const std::string robotsURL = home + "robots.txt";
const std::string sitemapURL = home + "sitemap.xml";
const std::string newsSitemapURL = home + "news.xml";

using Role = ScanReading::Role;
using Discovery = ScanReading::Discovery;

const ScanReading::Extent whole{.ranToEnd = true, .fetchedEveryURL = true};
const ScanReading::Extent limited{.ranToEnd = true};
const ScanReading::Extent stopped{};

ScanReading::Page served(std::int64_t status = 200) {
    return ScanReading::pageOf(status, false);
}

ScanReading::Page rendered() {
    return ScanReading::pageOf(200, true);
}

// The page's own render failed, or no browser could run: alike to a reading.
ScanReading::Page renderFailed() {
    return ScanReading::pageOf(200, true, true);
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

// The site files of a scan: robots.txt and two sitemaps answering with these
// statuses, and the probe of the origin answering as told.
CrawlFacts files(std::int64_t robots = 200, std::int64_t sitemap = 200, std::int64_t news = 200,
                 MissingPageProbe::Outcome probe = MissingPageProbe::Outcome::notFound) {
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = robotsURL, .statusCode = robots};
    facts.sitemaps = {SitemapFact{.url = sitemapURL, .statusCode = sitemap},
                      SitemapFact{.url = newsSitemapURL, .statusCode = news}};
    facts.missingPageProbes = std::vector{MissingPageProbe{
        .origin = home, .url = home + "vantorel-missing-page-1", .outcome = probe}};
    return facts;
}

// How the scan came to each URL it holds; home links to every page.
using Discoveries = std::map<std::string, Discovery>;

Discoveries linkedFromHome() {
    return {{home, Discovery{.startURL = true}},
            {page, Discovery{.linkingPages = {home}}},
            {partner, Discovery{.linkingPages = {home}}},
            {added, Discovery{.linkingPages = {home}}}};
}

struct Scan {
    ScanReading::Extent extent = whole;
    ScanReading::Pages pages;
    CrawlFacts facts = files();
    Discoveries discoveries = linkedFromHome();
    bool renderJavaScript = false;

    ScanReading reading(Role role) const {
        const auto links = std::make_shared<const ScanLinks>(
            [found = discoveries](const std::string& url) {
                const auto entry = found.find(url);
                return entry == found.end() ? Discovery{.unnamed = true} : entry->second;
            },
            [](const std::string&) { return true; });
        return ScanReading(role, extent, home, pages, renderJavaScript, SiteFileAnswers(facts),
                           links, {});
    }
};

const ScanReading::Pages site{{home, served()}, {page, served()}, {partner, served()}};

// What the later scan read, finding by finding, beside an earlier scan that
// read the site whole: each basis asks for its own kind of answer, and a
// page the scan holds without one reads as nothing.
TEST(ScanReading, EachBasisReadsWhatDecidesIt) {
    const Finding title = finding(IssueCode::titleMissing);
    const Finding failed = finding(IssueCode::fetchFailed);
    const Finding network = finding(IssueCode::siteNetworkErrors, home);
    const Finding robots = finding(IssueCode::robotsTxtNoSitemap, robotsURL);
    const Finding lastmod = finding(IssueCode::sitemapLastmodInvalid, sitemapURL);
    const Finding notInSitemap = finding(IssueCode::indexablePageNotInSitemap);
    const Finding soft404 = finding(IssueCode::soft404);
    const Finding jsTitle = finding(IssueCode::jsTitleChanged);
    const Finding renderFailure = finding(IssueCode::jsRenderFailed);
    const Finding orphan = finding(IssueCode::orphanPage);
    const Finding depth = finding(IssueCode::clickDepthHigh);
    const Finding duplicate = duplicateOf(page, {partner});
    const Finding everything[] = {title,   failed,  network,       robots, lastmod, notInSitemap,
                                  soft404, jsTitle, renderFailure, orphan, depth,   duplicate};
    const struct {
        const char* name;
        Scan head;
        std::vector<Finding> notRead;
    } cases[] = {
        {"a whole scan of the same pages reads everything but rendering",
         {.pages = site},
         {jsTitle, renderFailure}},
        {"a page the limited scan never fetched",
         {.extent = limited, .pages = {{home, served()}, {partner, served()}}},
         {title, failed, notInSitemap, soft404, jsTitle, renderFailure, orphan, depth, duplicate}},
        {"a page that timed out",
         {.pages = {{home, served()}, {page, served(0)}, {partner, served()}}},
         {title, notInSitemap, soft404, jsTitle, renderFailure, orphan, depth, duplicate}},
        {"a withheld partner",
         {.pages = {{home, served()}, {page, served()}, {partner, served(429)}}},
         {jsTitle, renderFailure, orphan, depth, duplicate}},
        {"404 is a definitive answer",
         {.pages = {{home, served()}, {page, served(404)}, {partner, served()}}},
         {jsTitle, renderFailure}},
        {"a stopped scan ran no probe and did not fetch every URL",
         {.extent = stopped,
          .pages = site,
          .facts =
              [] {
                  CrawlFacts facts = files();
                  facts.missingPageProbes.reset();
                  return facts;
              }()},
         {network, soft404, jsTitle, renderFailure, orphan, depth}},
        {"a start page that led nowhere: the pages behind it were not read",
         {.pages = {{home, served(404)}}},
         {title, failed, notInSitemap, soft404, jsTitle, renderFailure, orphan, depth, duplicate}},
        {"a start page sent on to another host",
         {.pages = {{home, served(301)}}},
         {title, failed, notInSitemap, soft404, jsTitle, renderFailure, orphan, depth, duplicate}},
        {"robots.txt withheld: its findings, and the sitemaps it names",
         {.pages = site, .facts = files(503)},
         {robots, notInSitemap, orphan, jsTitle, renderFailure}},
        {"one sitemap failed: the entries of all, not the other's own findings",
         {.pages = site, .facts = files(200, 200, 500)},
         {notInSitemap, orphan, jsTitle, renderFailure}},
        {"the sitemap with the finding failed",
         {.pages = site, .facts = files(200, 0)},
         {lastmod, notInSitemap, orphan, jsTitle, renderFailure}},
        {"the missing-page probe got no answer",
         {.pages = site, .facts = files(200, 200, 200, MissingPageProbe::Outcome::noResponse)},
         {soft404, jsTitle, renderFailure}},
        // Beside a served scan: the links of rendered pages may lead elsewhere.
        {"rendered",
         {.pages = {{home, rendered()}, {page, rendered()}, {partner, rendered()}},
          .renderJavaScript = true},
         {orphan, depth}},
        {"rendering failed: no rendered page to judge, but it was tried",
         {.pages = {{home, rendered()}, {page, renderFailed()}, {partner, rendered()}},
          .renderJavaScript = true},
         {jsTitle, orphan, depth}},
    };
    const ScanReading base = Scan{.pages = site}.reading(Role::earlier);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ScanReading head = row.head.reading(Role::later);
        const ReadingPair pair(base, head);
        for (const Finding& read : everything) {
            const bool expected = std::ranges::find(row.notRead, read) == row.notRead.end();
            EXPECT_EQ(pair.hasRead(head, read, false), expected) << rawValue(read.code);
        }
    }
}

TEST(ScanReading, AFailureAScanReportsIsWhatItSaw) {
    const ScanReading base = Scan{.extent = stopped}.reading(Role::earlier);
    const ScanReading head = Scan{.pages = site}.reading(Role::later);
    const ReadingPair pair(base, head);
    for (const Finding& failure :
         {finding(IssueCode::fetchFailed), finding(IssueCode::siteNetworkErrors, home)}) {
        SCOPED_TRACE(rawValue(failure.code));
        EXPECT_FALSE(pair.hasRead(base, failure, false));
        EXPECT_TRUE(pair.hasRead(base, failure, true));
    }
}

// A page only one scan holds was read as absent by the other only where
// that one fetched every URL it found and read again, alike, every page and
// sitemap that led the first to it.
TEST(ScanReading, APageOneScanHoldsIsAbsentFromTheOtherOnlyWhereItsWaysInWereRead) {
    const ScanReading::Pages withAdded{
        {home, served()}, {page, served()}, {partner, served()}, {added, served()}};
    const struct {
        const char* name;
        Discovery ways;
        Scan without;
        bool absent;
    } cases[] = {
        {"linked from the home page, read again", {.linkingPages = {home}}, {.pages = site}, true},
        {"the other scan stopped",
         {.linkingPages = {home}},
         {.extent = stopped, .pages = site},
         false},
        {"the other scan stopped at its page limit",
         {.linkingPages = {home}},
         {.extent = limited, .pages = site},
         false},
        {"one linking page withheld in the other",
         {.linkingPages = {home, page}},
         {.pages = {{home, served()}, {page, served(500)}, {partner, served()}}},
         false},
        {"a linking page judged on its rendered HTML, the other on the served",
         {.linkingPages = {home}},
         {.pages = {{home, rendered()}, {page, rendered()}, {partner, rendered()}},
          .renderJavaScript = true},
         false},
        {"listed by a sitemap the other read", {.sitemaps = {sitemapURL}}, {.pages = site}, true},
        {"listed by a sitemap that failed in the other",
         {.sitemaps = {sitemapURL}},
         {.pages = site, .facts = files(200, 503)},
         false},
        {"listed by a sitemap the other never asked for",
         {.sitemaps = {home + "old.xml"}},
         {.pages = site},
         false},
        {"a canonical target of a page nobody names", {.unnamed = true}, {.pages = site}, false},
        {"asked for by name: the other fetched every URL it found from its start",
         {.requested = true},
         {.pages = site},
         true},
        {"asked for by name: the other's start page led nowhere",
         {.requested = true},
         {.pages = {{home, served(410)}}},
         false},
        {"robots.txt kept the other from it",
         {.linkingPages = {home}},
         {.pages = site,
          .facts =
              [] {
                  CrawlFacts facts = files();
                  facts.blockedByRobots = {added};
                  return facts;
              }()},
         false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Discoveries ways = linkedFromHome();
        ways[added] = row.ways;
        const ScanReading with = Scan{.pages = withAdded, .discoveries = ways}.reading(Role::later);
        const ScanReading without = row.without.reading(Role::earlier);
        const ReadingPair pair(without, with);
        EXPECT_EQ(pair.readAsAbsent(without, added), row.absent);
        const ScanComparison comparison =
            ScanComparison::make({}, {finding(IssueCode::titleMissing, added)}, without, with);
        EXPECT_EQ(comparison.introduced.size(), row.absent ? 1u : 0u);
    }
}

// What a scan decides from the whole site compares between two scans that
// fetched every URL they found and read the same pages, a page that both
// could not read included.
TEST(ScanReading, TheWholeCrawlComparesWhereBothReadTheSamePages) {
    const ScanReading::Pages withheldPartner{
        {home, served()}, {page, served()}, {partner, served(403)}};
    const struct {
        const char* name;
        Scan base;
        Scan head;
        bool alike;
    } cases[] = {
        {"two whole scans", {.pages = site}, {.pages = site}, true},
        {"a page withheld in both", {.pages = withheldPartner}, {.pages = withheldPartner}, true},
        {"a page withheld in one", {.pages = site}, {.pages = withheldPartner}, false},
        {"a page gone from the later scan, its way in read again",
         {.pages = site},
         {.pages = {{home, served()}, {page, served()}}},
         true},
        {"a page new in the later scan",
         {.pages = site},
         {.pages = {{home, served()}, {page, served()}, {partner, served()}, {added, served()}}},
         true},
        {"a limited scan", {.pages = site}, {.extent = limited, .pages = site}, false},
        {"the start page led nowhere", {.pages = site}, {.pages = {{home, served(404)}}}, false},
        {"a page rendered in one, served in the other",
         {.pages = {{home, rendered()}, {page, rendered()}, {partner, rendered()}},
          .renderJavaScript = true},
         {.pages = {{home, rendered()}, {page, renderFailed()}, {partner, rendered()}},
          .renderJavaScript = true},
         false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ScanReading base = row.base.reading(Role::earlier);
        const ScanReading head = row.head.reading(Role::later);
        const ReadingPair pair(base, head);
        EXPECT_EQ(pair.readSiteAlike(), row.alike);
        const Finding depth = finding(IssueCode::clickDepthHigh);
        EXPECT_EQ(pair.decided(depth, true), row.alike);
        // Partners nobody can list were read where the two read the same pages.
        Finding cut = duplicateOf(page, {home});
        cut.evidence->items[0].truncated = true;
        EXPECT_EQ(pair.hasRead(head, cut, false), row.alike);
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
        const ScanReading scan(row.role, row.extent, home, site, false, SiteFileAnswers(files()),
                               {}, coverage(row.outcome));
        EXPECT_EQ(scan.readResource(broken, false), row.read);
    }
}

// Rendered, rendering failed and served scans of one unchanged page: the
// JavaScript findings change only between two renderings.
TEST(ScanReading, JavaScriptFindingsCompareOnlyWhereBothScansRendered) {
    const Finding jsTitle = finding(IssueCode::jsTitleChanged);
    const Finding renderFailure = finding(IssueCode::jsRenderFailed);
    const auto scanOf = [](ScanReading::Page read, bool renderJavaScript) {
        return Scan{.pages = {{home, read}, {page, read}}, .renderJavaScript = renderJavaScript};
    };
    const Scan renderedScan = scanOf(rendered(), true);
    const Scan noBrowser = scanOf(renderFailed(), true);
    const Scan servedScan = scanOf(served(), false);
    const struct {
        const char* name;
        Scan base;
        std::vector<Finding> baseFindings;
        Scan head;
        std::vector<Finding> headFindings;
        ScanComparison expected;
    } cases[] = {
        {"rendered, then no browser",
         renderedScan,
         {jsTitle},
         noBrowser,
         {renderFailure},
         {.introduced = {renderFailure}, .notChecked = {jsTitle}}},
        {"no browser, then rendered",
         noBrowser,
         {renderFailure},
         renderedScan,
         {jsTitle},
         {.resolved = {renderFailure}, .notChecked = {jsTitle}}},
        {"served, then rendered",
         servedScan,
         {},
         renderedScan,
         {jsTitle},
         {.notChecked = {jsTitle}}},
        {"rendered, then served",
         renderedScan,
         {jsTitle},
         servedScan,
         {},
         {.notChecked = {jsTitle}}},
        {"served, then asked to render without a browser",
         servedScan,
         {},
         noBrowser,
         {renderFailure},
         {.notChecked = {renderFailure}}},
        {"rendered twice", renderedScan, {jsTitle}, renderedScan, {}, {.resolved = {jsTitle}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScanComparison::make(row.baseFindings, row.headFindings,
                                       row.base.reading(Role::earlier),
                                       row.head.reading(Role::later)),
                  row.expected);
    }
}

// A page's content findings of a rendered scan and of one that read the
// page as served judge different HTML: they are not checked. A render that
// failed on the page itself left it judged on its served HTML too.
TEST(ScanReading, PageFindingsCompareOnlyWhereBothScansJudgedTheSameHTML) {
    const Finding thin = finding(IssueCode::contentThin);
    const auto scanOf = [](ScanReading::Page read, bool renderJavaScript) {
        return Scan{.pages = {{home, served()}, {page, read}},
                    .renderJavaScript = renderJavaScript};
    };
    const auto noBrowser = renderFailed();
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
        {"rendered, then its own render failed", rendered(), true, renderFailed(), true, false},
        {"its own render failed, then served", renderFailed(), true, served(), false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ScanComparison comparison = ScanComparison::make(
            {thin}, {}, scanOf(row.base, row.baseRenders).reading(Role::earlier),
            scanOf(row.head, row.headRenders).reading(Role::later));
        EXPECT_EQ(comparison.resolved.size(), row.compared ? 1u : 0u);
        EXPECT_EQ(comparison.notChecked.size(), row.compared ? 0u : 1u);
    }
}

} // namespace
} // namespace vantorel
