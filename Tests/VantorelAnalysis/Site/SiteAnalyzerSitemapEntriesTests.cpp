#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/SiteCheckTesting.h>
#include <VantorelAnalysis/Evidence/SitemapEntryEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::itemsText;
using testing::keysOf;
using testing::Reported;
using testing::reported;
using testing::sitemapFact;
using Role = EvidenceRole;
using Origin = EvidenceOrigin;
using Format = SitemapFact::Format;
using Source = SitemapFact::Source;
using Alternate = PageSnapshot::HreflangAlternate;

const std::string site = "https://a.example/";
const std::string sitemapURL = site + "sitemap.xml";
const std::string reference = "2026-01-01T00:00:00Z";

CrawlFacts withSitemaps(std::vector<SitemapFact> sitemaps, std::optional<bool> entriesMark = true) {
    CrawlFacts facts = testing::crawlFacts(site);
    facts.sitemaps = std::move(sitemaps);
    facts.sitemapEntries = entriesMark;
    return facts;
}

std::vector<Finding> run(const CrawlFacts& facts, const std::vector<PageSnapshot>& pages = {},
                         bool entriesSwitch = true) {
    AnalyzerConfiguration config;
    config.sitemapEntries = entriesSwitch;
    auto findings =
        SiteAnalyzer(PageAnalyzer{config}).checkSitemapEntries(facts, pages, testing::url(site));
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

SitemapFact index(std::string url, std::vector<std::string> children) {
    SitemapFact fact = sitemapFact(std::move(url), {});
    fact.format = Format::xmlSitemapIndex;
    fact.childSitemaps = std::move(children);
    fact.entryCount.reset();
    return fact;
}

SitemapFact withEntries(SitemapEntryFacts entries, Format format = Format::xmlURLSet) {
    SitemapFact fact = sitemapFact(sitemapURL, {site + "a"});
    fact.format = format;
    fact.entries = std::move(entries);
    return fact;
}

EvidenceItem sitemapURLItem(const std::string& url = sitemapURL) {
    return EvidenceItem::make("sitemap_url", "Sitemap URL", Role::observed, Origin::sitemap,
                              EvidenceValue::url(url));
}

EvidenceItem discoveredVia(std::string source = "robots_txt") {
    return EvidenceItem::make("discovered_via", "How the scan found it", Role::observed,
                              Origin::sitemap, EvidenceValue::text(std::move(source)));
}

TEST(SiteAnalyzerSitemapEntries, NestedIndexes) {
    const std::string child = site + "child.xml";
    SitemapFact nested = index(child, {site + "s1.xml", site + "s2.xml", site + "s3.xml"});
    nested.source = Source::sitemapIndex;
    const CrawlFacts facts =
        withSitemaps({index(site + "a.xml", {child}), index(site + "b.xml", {child}), nested,
                      index(site + "c.xml", {site + "other.xml"})});
    const auto findings = run(facts);
    EXPECT_EQ(
        reported(findings),
        (std::vector<Reported>{{IssueCode::sitemapIndexNested, child, "",
                                "A sitemap index listed in the sitemap index "
                                "https://a.example/a.xml and 1 more; it lists 3 sitemaps."}}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            sitemapURLItem(child),
            EvidenceItem::make("parent_indexes", "Listed in the sitemap indexes", Role::observed,
                               Origin::sitemap,
                               EvidenceValue::urlList({site + "a.xml", site + "b.xml"})),
            EvidenceItem::make("child_sitemap_count", "Sitemaps this index lists", Role::measured,
                               Origin::sitemap, EvidenceValue::integer(3), EvidenceUnit::items),
            discoveredVia("sitemap_index"),
        }));

    // The entry count, when recorded, is the child count; one parent has no "more".
    nested.entryCount = 7;
    const auto counted = run(withSitemaps({index(site + "a.xml", {child}), nested}));
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].detail, "A sitemap index listed in the sitemap index "
                                 "https://a.example/a.xml; it lists 7 sitemaps.");

    // Only while the entries switch is on, in the configuration and in the crawl.
    EXPECT_TRUE(run(withSitemaps({index(site + "a.xml", {child}), nested}, std::nullopt)).empty());
    EXPECT_TRUE(run(withSitemaps({index(site + "a.xml", {child}), nested}), {}, false).empty());
    // An index listing itself is not nested.
    EXPECT_TRUE(run(withSitemaps({index(child, {child})})).empty());
}

TEST(SiteAnalyzerSitemapEntries, DeclaredEncodings) {
    struct Case {
        std::string encoding;
        Format format;
        bool reported;
    };
    const std::vector<Case> cases{
        {"ISO-8859-1", Format::xmlURLSet, true}, {" windows-1252 ", Format::xmlSitemapIndex, true},
        {"UTF-8", Format::xmlURLSet, false},     {"utf8", Format::xmlURLSet, false},
        {"US-ASCII", Format::xmlURLSet, false},  {"ascii", Format::xmlURLSet, false},
        {"ISO-8859-1", Format::rss2, false},     {"ISO-8859-1", Format::text, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding + " " + std::string(rawValue(c.format)));
        SitemapFact sitemap = sitemapFact(sitemapURL, {});
        sitemap.format = c.format;
        sitemap.declaredEncoding = c.encoding;
        std::vector<Reported> expected;
        if (c.reported) {
            expected.push_back({IssueCode::sitemapEncodingNotUTF8, sitemapURL, "",
                                "The XML declaration says encoding=\"" + c.encoding + "\"."});
        }
        EXPECT_EQ(reported(run(withSitemaps({sitemap}, std::nullopt))), expected);
    }

    SitemapFact sitemap = sitemapFact(sitemapURL, {});
    sitemap.declaredEncoding = "ISO-8859-1";
    sitemap.compressed = true;
    const auto findings = run(withSitemaps({sitemap}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            sitemapURLItem(),
            EvidenceItem::make("declared_encoding", "Encoding in the XML declaration",
                               Role::observed, Origin::sitemap, EvidenceValue::text("ISO-8859-1")),
            EvidenceItem::make("required_encoding", "Required encoding", Role::threshold,
                               Origin::sitemap, EvidenceValue::text("UTF-8")),
            EvidenceItem::make("compressed", "gzip-compressed", Role::observed, Origin::sitemap,
                               EvidenceValue::boolean(true)),
            discoveredVia(),
        }));
}

SitemapEntryFacts lastmods(std::int64_t count, std::int64_t invalid = 0) {
    SitemapEntryFacts entries;
    entries.lastmodCount = count;
    entries.invalidLastmodCount = invalid;
    entries.distinctLastmodCount = count - invalid;
    return entries;
}

TEST(SiteAnalyzerSitemapEntries, WhatTheEntriesSay) {
    struct Case {
        std::string name;
        std::function<SitemapFact()> sitemap;
        std::vector<Reported> expected;
    };
    auto relative = [](std::vector<std::string> locs, std::int64_t count) {
        SitemapEntryFacts entries;
        entries.relativeLocs = std::move(locs);
        entries.relativeLocCount = count;
        return withEntries(entries);
    };
    auto identical = [](std::int64_t count, Format format = Format::xmlURLSet) {
        SitemapEntryFacts entries = lastmods(count);
        entries.distinctLastmodCount = 1;
        entries.identicalLastmod = "2025-06-01";
        return withEntries(entries, format);
    };
    auto generated = [](std::optional<std::string> at) {
        SitemapEntryFacts entries = lastmods(2);
        entries.timedLastmodCount = 2;
        entries.lastmodsAtReferenceCount = 2;
        entries.reference = std::move(at);
        return withEntries(entries);
    };
    auto future = [](std::optional<std::string> at) {
        SitemapEntryFacts entries = lastmods(4);
        entries.futureLastmodCount = 2;
        entries.futureLastmods = {{.loc = site + "a", .value = "2030-01-01"}};
        entries.reference = std::move(at);
        return withEntries(entries);
    };
    auto marked = [](std::int64_t priority, std::int64_t changefreq) {
        SitemapEntryFacts entries;
        entries.priorityCount = priority;
        entries.changefreqCount = changefreq;
        return withEntries(entries);
    };
    const std::vector<Case> cases{
        {"one relative loc",
         [&] { return relative({"/a"}, 1); },
         {{IssueCode::sitemapRelativeURL, sitemapURL, "",
           "1 <loc> value is not a full URL, such as /a."}}},
        {"two relative locs",
         [&] {
             return relative({"/a", "b"}, 2);
         },
         {{IssueCode::sitemapRelativeURL, sitemapURL, "",
           "2 <loc> values are not a full URL, such as /a."}}},
        {"three invalid lastmods among ten",
         [] {
             SitemapEntryFacts entries = lastmods(10, 3);
             entries.invalidLastmods = {{.loc = site + "a", .value = "yesterday"}};
             return withEntries(entries);
         },
         {{IssueCode::sitemapLastmodInvalid, sitemapURL, "",
           "3 of 10 lastmod values aren't W3C Datetime, such as \"yesterday\"."}}},
        {"future lastmods",
         [&] { return future(reference); },
         {{IssueCode::sitemapLastmodFuture, sitemapURL, "",
           "2 lastmod values are later than 2026-01-01T00:00:00Z, when the sitemap was served, "
           "such as \"2030-01-01\"."}}},
        {"future lastmods without a reference time", [&] { return future(std::nullopt); }, {}},
        {"ten identical lastmods",
         [&] { return identical(10); },
         {{IssueCode::sitemapLastmodUniform, sitemapURL, "identical",
           "All 10 lastmod values are \"2025-06-01\"."}}},
        {"nine identical lastmods", [&] { return identical(9); }, {}},
        {"a feed is never uniform", [&] { return identical(10, Format::rss2); }, {}},
        {"lastmods stamped when the sitemap was served",
         [&] { return generated(reference); },
         {{IssueCode::sitemapLastmodUniform, sitemapURL, "generation_time",
           "All 2 lastmod values are within two minutes of 2026-01-01T00:00:00Z, when the sitemap "
           "was served."}}},
        {"one priority",
         [&] { return marked(1, 0); },
         {{IssueCode::sitemapPriorityChangefreq, sitemapURL, "",
           "1 entry has <priority> and 0 <changefreq>; Google and Bing ignore both."}}},
        {"some of each",
         [&] { return marked(3, 2); },
         {{IssueCode::sitemapPriorityChangefreq, sitemapURL, "",
           "3 entries have <priority> and 2 <changefreq>; Google and Bing ignore both."}}},
        {"nothing recorded about entries", [] { return sitemapFact(sitemapURL, {site}); }, {}},
        {"a sitemap that wasn't read",
         [&] {
             SitemapFact fact = marked(1, 0);
             fact.error = "Not well-formed XML: line 1";
             return fact;
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reported(run(withSitemaps({c.sitemap()}))), c.expected);
    }

    // Every check of one sitemap, in order.
    SitemapEntryFacts all = lastmods(10, 1);
    all.relativeLocCount = 1;
    all.futureLastmodCount = 1;
    all.reference = reference;
    all.priorityCount = 1;
    std::vector<IssueCode> codes;
    for (const auto& finding : run(withSitemaps({withEntries(all)})))
        codes.push_back(finding.code);
    EXPECT_EQ(codes, (std::vector<IssueCode>{
                         IssueCode::sitemapRelativeURL, IssueCode::sitemapLastmodInvalid,
                         IssueCode::sitemapLastmodFuture, IssueCode::sitemapPriorityChangefreq}));
}

TEST(SiteAnalyzerSitemapEntries, EntryEvidence) {
    SitemapEntryFacts entries = lastmods(12, 3);
    entries.invalidLastmods = {{.loc = site + "a", .value = "yesterday"}};
    entries.futureLastmodCount = 2;
    entries.futureLastmods = {{.loc = site + "b", .value = "2030-01-01"},
                              {.loc = site + "c", .value = "2031-01-01"}};
    entries.reference = reference;
    entries.referenceSource = SitemapEntryFacts::ReferenceSource::httpDateHeader;
    entries.relativeLocCount = 2;
    entries.relativeLocs = {"/x", "/y"};
    const SitemapFact sitemap = withEntries(entries);
    const std::vector<EvidenceItem> discovery{discoveredVia()};
    const auto count = [](std::string key, std::string label, std::int64_t value) {
        return EvidenceItem::make(std::move(key), std::move(label), Role::measured, Origin::sitemap,
                                  EvidenceValue::integer(value), EvidenceUnit::items);
    };
    const auto referenceItems = std::vector<EvidenceItem>{
        EvidenceItem::make("reference_time", "When the sitemap was served (UTC)", Role::reference,
                           Origin::httpHeader, EvidenceValue::text(reference)),
        EvidenceItem::make("reference_source", "Taken from", Role::reference, Origin::sitemap,
                           EvidenceValue::text("http_date_header")),
    };
    EXPECT_EQ(itemsText(SitemapEntryEvidence::referenceItems(entries)), itemsText(referenceItems));

    EXPECT_EQ(
        itemsText(SitemapEntryEvidence::invalidLastmodItems(sitemap, entries, discovery)),
        itemsText({
            sitemapURLItem(),
            EvidenceItem::make(
                "invalid_lastmods", "lastmod values that aren't W3C Datetime", Role::observed,
                Origin::sitemap,
                EvidenceValue::records({{{"loc", EvidenceScalar::text(site + "a")},
                                         {"lastmod", EvidenceScalar::text("yesterday")}}})),
            count("invalid_lastmod_count", "Invalid lastmod values", 3),
            count("lastmod_count", "Entries with a lastmod", 12),
            EvidenceItem::make(
                "required_format", "Required format", Role::threshold, Origin::sitemap,
                EvidenceValue::text("W3C Datetime (YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss[.s]]TZD)")),
            count("invalid_lastmods_capped", "Only the first values are listed", 1),
            discoveredVia(),
        }));

    auto future = SitemapEntryEvidence::futureLastmodItems(sitemap, entries, discovery);
    EXPECT_EQ(keysOf(future),
              (std::vector<std::string>{"sitemap_url", "future_lastmods", "future_lastmod_count",
                                        "lastmod_count", "reference_time", "reference_source",
                                        "time_tolerance", "discovered_via"}));
    EXPECT_EQ(itemsText({future[6]}),
              itemsText({EvidenceItem::make("time_tolerance", "A time counts when this far ahead",
                                            Role::threshold, Origin::sitemap,
                                            EvidenceValue::integer(3600), EvidenceUnit::seconds)}));

    EXPECT_EQ(itemsText(SitemapEntryEvidence::relativeLocItems(sitemap, entries, discovery)),
              itemsText({
                  sitemapURLItem(),
                  EvidenceItem::make("relative_locs", "<loc> values without a scheme, as written",
                                     Role::observed, Origin::sitemap,
                                     EvidenceValue::textList({"/x", "/y"})),
                  count("relative_loc_count", "Relative <loc> values", 2),
                  count("entry_count", "Entries in the file", 1),
                  discoveredVia(),
              }));

    SitemapEntryFacts same = lastmods(10);
    same.distinctLastmodCount = 1;
    same.identicalLastmod = "2025-06-01";
    EXPECT_EQ(itemsText(SitemapEntryEvidence::uniformLastmodItems(sitemap, same, "identical", {})),
              itemsText({
                  sitemapURLItem(),
                  EvidenceItem::make("pattern", "Pattern", Role::measured, Origin::sitemap,
                                     EvidenceValue::text("identical")),
                  count("valid_lastmod_count", "Valid lastmod values", 10),
                  count("distinct_lastmod_count", "Different values", 1),
                  count("lastmods_at_reference_count",
                        "Values within two minutes of when the sitemap was served", 0),
                  EvidenceItem::make("identical_lastmod", "The one value", Role::observed,
                                     Origin::sitemap, EvidenceValue::text("2025-06-01")),
              }));
    same.reference = reference; // the crawler's own clock, or no recorded source
    EXPECT_EQ(itemsText(SitemapEntryEvidence::referenceItems(same)),
              itemsText({EvidenceItem::make("reference_time", "When the sitemap was served (UTC)",
                                            Role::reference, Origin::configuration,
                                            EvidenceValue::text(reference)),
                         EvidenceItem::make("reference_source", "Taken from", Role::reference,
                                            Origin::sitemap, EvidenceValue::text("unknown"))}));

    SitemapEntryFacts marks;
    marks.priorityCount = 4;
    marks.changefreqCount = 5;
    EXPECT_EQ(itemsText(SitemapEntryEvidence::priorityChangefreqItems(sitemap, marks, discovery)),
              itemsText({
                  sitemapURLItem(),
                  count("priority_count", "Entries with <priority>", 4),
                  count("changefreq_count", "Entries with <changefreq>", 5),
                  count("entry_count", "Entries in the file", 1),
                  discoveredVia(),
              }));
}

SitemapFact hreflangSitemap(std::string url, std::vector<SitemapHreflangEntry> entries) {
    SitemapFact fact = sitemapFact(std::move(url), {});
    fact.hreflang = std::move(entries);
    return fact;
}

TEST(SiteAnalyzerSitemapEntries, HreflangInSitemapsAgainstThePages) {
    const std::string page = site + "en";
    const std::string de = site + "de";
    const std::vector<Alternate> declared{{.lang = "en", .href = page}, {.lang = "de", .href = de}};
    struct Case {
        std::string name;
        std::function<PageSnapshot()> page;
        std::vector<SitemapHreflangEntry> entries;
        std::vector<Reported> expected;
    };
    auto pageWith = [&](std::vector<Alternate> alternates) {
        return [=] {
            PageSnapshot result = htmlPage(page);
            result.hreflang = alternates;
            return result;
        };
    };
    const std::vector<Case> cases{
        {"the same up to the letter case of the language",
         pageWith(declared),
         {{.url = page,
           .alternates = {{.lang = "EN", .href = page},
                          {.lang = "De", .href = "HTTPS://a.example/de"}}}},
         {}},
        {"a language only the sitemap gives",
         pageWith(declared),
         {{.url = page,
           .alternates = {{.lang = "en", .href = page},
                          {.lang = "de", .href = de},
                          {.lang = "fr", .href = site + "fr"}}}},
         {{IssueCode::hreflangSitemapMismatch, page, sitemapURL,
           "The page declares 2 hreflang alternates and " + sitemapURL +
               " gives it 3; 0 only on the page, 1 only in the sitemap."}}},
        {"one alternate on the page, another in the sitemap",
         pageWith({{.lang = "en", .href = page}}),
         {{.url = page, .alternates = {{.lang = "en", .href = site + "en/"}}}},
         {{IssueCode::hreflangSitemapMismatch, page, sitemapURL,
           "The page declares 1 hreflang alternate and " + sitemapURL +
               " gives it 1; 1 only on the page, 1 only in the sitemap."}}},
        {"a page whose hreflang list was cut",
         [&] {
             PageSnapshot result = pageWith(declared)();
             result.truncated = std::vector<Truncation>{Truncation::hreflang};
             return result;
         },
         {{.url = page, .alternates = {{.lang = "fr", .href = site + "fr"}}}},
         {}},
        {"a sitemap entry whose alternates were cut",
         pageWith(declared),
         {{.url = page,
           .alternates = {{.lang = "fr", .href = site + "fr"}},
           .alternatesTruncated = true}},
         {}},
        {"a page that failed",
         [&] {
             PageSnapshot result = pageWith(declared)();
             result.statusCode = 500;
             return result;
         },
         {{.url = page, .alternates = {}}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto facts = withSitemaps({hreflangSitemap(sitemapURL, c.entries)});
        EXPECT_EQ(reported(run(facts, {c.page()})), c.expected);
    }

    // Each sitemap with an entry for the page is compared on its own; the
    // first entry of a URL in a sitemap counts.
    PageSnapshot rendered = testing::rendered(pageWith(declared)());
    rendered.hreflang.push_back({.lang = "en", .href = page}); // repeated: counted once
    rendered.hreflang.push_back(
        {.lang = "x-default", .href = site, .source = Alternate::Source::httpLinkHeader});
    const CrawlFacts facts = withSitemaps({
        hreflangSitemap(sitemapURL, {{.url = page, .alternates = {{.lang = "en", .href = page}}},
                                     {.url = page, .alternates = {}}}),
        hreflangSitemap(site + "other.xml", {{.url = site + "elsewhere", .alternates = {}}}),
    });
    const auto findings = run(facts, {rendered});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "The page declares 3 hreflang alternates and " + sitemapURL +
                                      " gives it 1; 2 only on the page, 0 only in the sitemap.");
    const auto record = [](std::string lang, std::string url, std::optional<std::string> source) {
        EvidenceRecord result{{"hreflang", EvidenceScalar::text(std::move(lang))},
                              {"url", EvidenceScalar::text(std::move(url))}};
        if (source)
            result.emplace("source", EvidenceScalar::text(*source));
        return result;
    };
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({
                  sitemapURLItem(),
                  EvidenceItem::make(
                      "page_hreflang", "hreflang on the page (HTML or Link header)", Role::observed,
                      Origin::renderedHTML,
                      EvidenceValue::records({record("en", page, "html"), record("de", de, "html"),
                                              record("x-default", site, "http_link_header")})),
                  EvidenceItem::make("sitemap_hreflang", "hreflang the sitemap gives this URL",
                                     Role::observed, Origin::sitemap,
                                     EvidenceValue::records({record("en", page, std::nullopt)})),
                  EvidenceItem::make(
                      "only_on_page", "Only on the page", Role::measured, Origin::renderedHTML,
                      EvidenceValue::records({record("de", de, "html"),
                                              record("x-default", site, "http_link_header")})),
                  EvidenceItem::make("only_in_sitemap", "Only in the sitemap", Role::measured,
                                     Origin::sitemap, EvidenceValue::records({})),
              }));
}

TEST(SiteAnalyzerSitemapEntries, SitemapAlternateTargets) {
    const auto target = [](std::string href) {
        return SitemapEntryEvidence::sitemapAlternateTarget(
            {.lang = "en", .href = std::move(href)});
    };
    EXPECT_EQ(target("HTTPS://A.example:443/de?x=1#top"), "https://a.example/de?x=1");
    EXPECT_EQ(target("http://a.example"), "http://a.example/");
    EXPECT_EQ(target("ftp://a.example/de"), std::nullopt);
    EXPECT_EQ(target("/de"), std::nullopt);
    EXPECT_EQ(target("https://user:secret@a.example/de"), "https://a.example/de");
}

TEST(SiteAnalyzerSitemapEntries, NoRobotsTxtAndNoSitemap) {
    struct Case {
        std::string name;
        std::function<CrawlFacts()> facts;
        bool reported;
    };
    auto missing = [](std::int64_t robotsStatus, std::int64_t sitemapStatus) {
        CrawlFacts facts = withSitemaps({});
        facts.robotsTxt = RobotsTxtFact{.url = site + "robots.txt",
                                        .outcome = RobotsTxtFact::Outcome::unavailable,
                                        .statusCode = robotsStatus};
        SitemapFact sitemap = sitemapFact(sitemapURL, {}, Source::defaultLocation);
        sitemap.statusCode = sitemapStatus;
        sitemap.format.reset();
        facts.sitemaps = {sitemap};
        return facts;
    };
    const std::vector<Case> cases{
        {"robots.txt 404, default sitemap 410", [&] { return missing(404, 410); }, true},
        {"default sitemap 500", [&] { return missing(404, 500); }, false},
        {"a parsed robots.txt without Sitemap lines",
         [&] {
             CrawlFacts facts = missing(404, 404);
             facts.robotsTxt = testing::robotsFact("https://a.example", "User-agent: *\n");
             return facts;
         },
         false},
        {"an unread sitemap was found",
         [&] {
             CrawlFacts facts = missing(404, 404);
             facts.unreadSitemapCount = 1;
             return facts;
         },
         false},
        {"the crawl did not record entries",
         [&] {
             CrawlFacts facts = missing(404, 404);
             facts.sitemapEntries.reset();
             return facts;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Reported> expected;
        if (c.reported) {
            expected.push_back(
                {IssueCode::sitemapNotFound, sitemapURL, "",
                 "robots.txt answered HTTP 404 and " + sitemapURL + " answered HTTP 410."});
        }
        EXPECT_EQ(reported(run(c.facts())), expected);
    }
    EXPECT_TRUE(run(missing(404, 404), {}, false).empty());

    const auto findings = run(missing(404, 404));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            sitemapURLItem(),
            EvidenceItem::make("status_code", "HTTP status", Role::observed, Origin::httpResponse,
                               EvidenceValue::integer(404)),
            EvidenceItem::make("robots_txt_url", "robots.txt", Role::observed, Origin::robotsTxt,
                               EvidenceValue::url(site + "robots.txt")),
            EvidenceItem::make("robots_txt_status_code", "robots.txt HTTP status", Role::observed,
                               Origin::httpResponse, EvidenceValue::integer(404)),
        }));
}

} // namespace
} // namespace vantorel
