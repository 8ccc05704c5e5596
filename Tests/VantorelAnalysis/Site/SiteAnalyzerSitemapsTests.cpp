/*
 * Checks what SiteAnalyzer reports about sitemaps: files that were not found or not readable,
 * listed URLs that fail or stay out of the index, files that are too long or list foreign URLs,
 * and pages listed twice or nowhere. The tests build SitemapFact values in memory, wrap them in
 * CrawlFacts and hand them, with page snapshots, to sitemapFindings or coverageFindings. Each of
 * these runs one analyzer method and holds its findings against the evidence catalog before
 * returning them. The tests then compare codes, URLs, details, severities and evidence items as
 * text. They share only constant addresses, so their order doesn't matter.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/SiteCheckTesting.h>
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::itemsText;
using testing::itemText;
using testing::keysOf;
using testing::Reported;
using testing::reported;
using testing::sitemapFact;
using Role = EvidenceRole;
using Origin = EvidenceOrigin;
using Source = SitemapFact::Source;
using Failure = SitemapFact::Failure;
using Format = SitemapFact::Format;

// The trailing slash matters: the other addresses are made by appending a path straight to this
// string. It must also stay above the next two constants, which are initialized from it in order
// of definition.
const std::string site = "https://a.example/";
const std::string sitemapURL = site + "sitemap.xml";
const std::string postsURL = site + "posts.xml";

// Settings other than sitemapCompleteness keep their defaults, so a difference between two runs on
// the same facts comes from that switch. With it off, the tests expect the general code
// sitemapInvalid in place of the too-large and unsupported-format codes, and no finding about a
// sitemap with too many entries.
SiteAnalyzer analyzer(bool completeness = true) {
    AnalyzerConfiguration config;
    config.sitemapCompleteness = completeness;
    return SiteAnalyzer(PageAnalyzer{config});
}

// Runs the check of the files themselves and of the URLs they list. Pages default to none, which
// leaves only findings that can be drawn from the crawl facts.
std::vector<Finding> sitemapFindings(const CrawlFacts& facts,
                                     const std::vector<PageSnapshot>& pages = {},
                                     bool completeness = true) {
    auto findings = analyzer(completeness).checkSitemaps(facts, pages, testing::url(site));
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. A mismatch with the catalog therefore fails the test but lets the caller's
    // comparisons run too.
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// Runs the coverage check with completeness on and host scope. A test that needs the switch off
// has to call checkSitemapCoverage itself, as OversizedAndOutOfScopeSitemaps does at its end.
std::vector<Finding> coverageFindings(const CrawlFacts& facts,
                                      const std::vector<PageSnapshot>& pages) {
    auto findings =
        analyzer().checkSitemapCoverage(facts, pages, testing::url(site), CrawlScope::host);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// Overwrites the sitemap list of the base facts, so the checks see just the given files in the
// given order. That order is visible in results: the listed_in evidence names the sitemaps as they
// stand here, not sorted by address.
CrawlFacts withSitemaps(std::vector<SitemapFact> sitemaps) {
    CrawlFacts facts = testing::crawlFacts(site);
    facts.sitemaps = std::move(sitemaps);
    return facts;
}

// Builds a sitemap from the outcome of its request. Status 0 stands for no answer at all, and an
// error may come with a real status too, as with the 503 in FileEvidence. The format is dropped
// when the fact doesn't count as a success, because nothing was read that could have one; that
// test has to come after the status and error are set.
SitemapFact answered(Source source, std::int64_t status, std::optional<std::string> error = {}) {
    SitemapFact fact = sitemapFact(sitemapURL, {}, source);
    fact.statusCode = status;
    fact.error = std::move(error);
    if (!fact.isSuccess())
        fact.format.reset();
    return fact;
}

// Builds a sitemap that was answered with 200 but whose content couldn't be used. The format is
// cleared here as well, so that it is gone whatever answered() decided for a 200. The source is
// robotsTxt, which is why the evidence of these facts says robots_txt under discovered_via.
SitemapFact failed(Failure failure, std::string error) {
    SitemapFact fact = answered(Source::robotsTxt, 200, std::move(error));
    fact.failure = failure;
    fact.format.reset();
    return fact;
}

// Gives the check one sitemap at a time and no pages, so a finding can only be about the file. The
// table pins which code, detail and severity follow from the request's outcome, the failure kind
// and the completeness switch.
TEST(SiteAnalyzerSitemaps, SitemapFiles) {
    struct Case {
        std::string name;
        // A function and not a value, so the fact is made inside the loop, under the SCOPED_TRACE
        // that names its case.
        std::function<SitemapFact()> sitemap;
        bool completeness;
        // Without a value the case expects no finding whatever, and detail and severity are not
        // looked at.
        std::optional<IssueCode> code;
        std::string detail;
        // The default serves only the cases that expect no finding; those with a code name their
        // severity.
        Severity severity = Severity::info;
    };
    // This and the next builder share the failure kind unsupportedFormat and differ in detected
    // format and text. The expected severity differs as well: high for UTF-16, but a warning for
    // an HTML page.
    auto utf16 = [] {
        SitemapFact fact = failed(Failure::unsupportedFormat, "Not a sitemap: UTF-16 text.");
        fact.detectedFormat = "utf16";
        return fact;
    };
    auto html = [] {
        SitemapFact fact = failed(Failure::unsupportedFormat, "Not a sitemap: an HTML page.");
        fact.detectedFormat = "html";
        return fact;
    };
    // 52428800 is 50 * 1024 * 1024. The same fact is used with completeness on and off, which
    // changes the code but must leave the severity high.
    auto tooLarge = [] { return failed(Failure::tooLarge, "Larger than 52428800 bytes."); };
    // A 404 at a guessed location is silent, while the same 404 for a sitemap named in robots.txt
    // is a warning: only a declared file is missed. With status 0 the detail is the recorded
    // error, or "no response" if there is none. The two malformed cases differ in nothing but
    // their error text, yet one is high and the other a warning. The severity thus hangs on the
    // wording "Not well-formed XML", so changing that message changes the result.
    const std::vector<Case> cases{
        {"a guessed default location that isn't there",
         [] { return answered(Source::defaultLocation, 404); }, true, std::nullopt, ""},
        {"a declared sitemap that isn't there", [] { return answered(Source::robotsTxt, 404); },
         true, IssueCode::sitemapUnreachable, "HTTP 404", Severity::warning},
        {"no answer, with the error",
         [] { return answered(Source::sitemapIndex, 0, "Timed out."); }, true,
         IssueCode::sitemapUnreachable, "Timed out.", Severity::warning},
        {"no answer and no error", [] { return answered(Source::robotsTxt, 0); }, true,
         IssueCode::sitemapUnreachable, "no response", Severity::warning},
        {"read", [] { return answered(Source::robotsTxt, 200); }, true, std::nullopt, ""},
        {"too large, judged as such", tooLarge, true, IssueCode::sitemapTooLarge,
         "Larger than 52428800 bytes.", Severity::high},
        {"too large without completeness", tooLarge, false, IssueCode::sitemapInvalid,
         "Larger than 52428800 bytes.", Severity::high},
        {"UTF-16", utf16, true, IssueCode::sitemapUnsupportedFormat, "Not a sitemap: UTF-16 text.",
         Severity::high},
        {"HTML", html, true, IssueCode::sitemapUnsupportedFormat, "Not a sitemap: an HTML page.",
         Severity::warning},
        {"HTML without completeness", html, false, IssueCode::sitemapInvalid,
         "Not a sitemap: an HTML page.", Severity::warning},
        {"broken XML",
         [] { return failed(Failure::malformed, "Not well-formed XML: line 3: mismatched tag"); },
         true, IssueCode::sitemapInvalid, "Not well-formed XML: line 3: mismatched tag",
         Severity::high},
        {"another parse error",
         [] { return failed(Failure::malformed, "The urlset has no url elements."); }, true,
         IssueCode::sitemapInvalid, "The urlset has no url elements.", Severity::warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = sitemapFindings(withSitemaps({c.sitemap()}), {}, c.completeness);
        if (!c.code) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        // Has to be fatal, since the lines below index the first finding. When it fails, the
        // remaining cases of the table don't run.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(reported(findings), (std::vector<Reported>{{*c.code, sitemapURL, "", c.detail}}));
        EXPECT_EQ(findings[0].severity, c.severity);
        EXPECT_FALSE(findings[0].source);
    }
}

// Checks the evidence on how a sitemap was found, which draws on three places: the source stored
// in the fact, the Sitemap lines of robots.txt and the children of sitemap indexes.
TEST(SiteAnalyzerSitemaps, HowTheScanFoundASitemap) {
    CrawlFacts facts = testing::crawlFacts(site, "User-agent: *\nDisallow:\nSitemap: /posts.xml\n");
    SitemapFact index = sitemapFact(site + "index.xml", {}, Source::robotsTxt);
    index.format = Format::xmlSitemapIndex;
    // The link from index to child is held only in this list; the child's own fact doesn't mention
    // the index.
    index.childSitemaps = {postsURL};
    SitemapFact again = index; // fetched twice under one address: named once
    SitemapFact posts = sitemapFact(postsURL, {}, Source::robotsTxt);
    facts.sitemaps = {index, again, posts};
    EXPECT_EQ(
        itemsText(SiteAnalyzer::sitemapDiscoveryItems(posts, facts, testing::url(site))),
        itemsText({
            EvidenceItem::make("discovered_via", "How the scan found it", Role::observed,
                               Origin::sitemap, EvidenceValue::text("robots_txt")),
            EvidenceItem::make("declared_in", "Declared by a Sitemap line in", Role::observed,
                               Origin::robotsTxt, EvidenceValue::url(site + "robots.txt")),
            EvidenceItem::make("listed_in_indexes", "Listed in sitemap indexes", Role::observed,
                               Origin::sitemap, EvidenceValue::urlList({site + "index.xml"})),
        }));
    // The index has the source robotsTxt too, but no Sitemap line names it and no index lists it.
    // So discovered_via stands alone: the source by itself doesn't bring a declared_in item.
    EXPECT_EQ(keysOf(SiteAnalyzer::sitemapDiscoveryItems(index, facts, testing::url(site))),
              (std::vector<std::string>{"discovered_via"}));
}

// Pins the complete evidence for each way a file can fail, including the order of the items, since
// the lists are compared as a whole.
TEST(SiteAnalyzerSitemaps, FileEvidence) {
    // An error next to a real status: response_received must be true because of the 503, and the
    // error is still kept as an item of its own.
    SitemapFact unreachable = answered(Source::robotsTxt, 503, "Retry later.");
    const auto down = sitemapFindings(withSitemaps({unreachable}));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(itemsText(testing::itemsOf(down[0])),
              itemsText({
                  EvidenceItem::make("sitemap_url", "Sitemap URL", Role::observed, Origin::sitemap,
                                     EvidenceValue::url(sitemapURL)),
                  EvidenceItem::make("response_received", "An HTTP response came", Role::observed,
                                     Origin::httpResponse, EvidenceValue::boolean(true)),
                  EvidenceItem::make("status_code", "HTTP status of the sitemap", Role::observed,
                                     Origin::httpResponse, EvidenceValue::integer(503)),
                  EvidenceItem::make("fetch_error", "Error the request recorded", Role::observed,
                                     Origin::redirectChain, EvidenceValue::text("Retry later.")),
                  EvidenceItem::make("discovered_via", "How the scan found it", Role::observed,
                                     Origin::sitemap, EvidenceValue::text("robots_txt")),
              }));

    // First only the compressed size is known. Its 3000000 bytes are far below the limit of
    // 52428800, so the evidence can't claim an uncompressed size; it names compressed_transfer as
    // what went past the limit and leaves uncompressed_bytes_read out.
    SitemapFact large = failed(Failure::tooLarge, "Larger than 52428800 bytes.");
    large.compressed = true;
    large.byteCount = 3000000;
    const auto big = sitemapFindings(withSitemaps({large}));
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(big[0])),
        itemsText({
            EvidenceItem::make("sitemap_url", "Sitemap URL", Role::observed, Origin::sitemap,
                               EvidenceValue::url(sitemapURL)),
            EvidenceItem::make("max_uncompressed_bytes", "Sitemap size limit (uncompressed)",
                               Role::threshold, Origin::sitemap, EvidenceValue::integer(52428800),
                               EvidenceUnit::bytes),
            EvidenceItem::make("compressed", "gzip-compressed", Role::observed, Origin::sitemap,
                               EvidenceValue::boolean(true)),
            EvidenceItem::make("compressed_bytes_read", "Compressed bytes read", Role::measured,
                               Origin::httpResponse, EvidenceValue::integer(3000000),
                               EvidenceUnit::bytes),
            EvidenceItem::make("limit_exceeded_by", "What went past the limit", Role::measured,
                               Origin::sitemap, EvidenceValue::text("compressed_transfer")),
            EvidenceItem::make("discovered_via", "How the scan found it", Role::observed,
                               Origin::sitemap, EvidenceValue::text("robots_txt")),
        }));
    // One byte over the limit. Once this count is present, it is reported and limit_exceeded_by
    // changes to uncompressed_size, with the rest of the fact unchanged.
    large.uncompressedByteCount = 52428801;
    const auto inflated = sitemapFindings(withSitemaps({large}));
    ASSERT_EQ(inflated.size(), 1u);
    EXPECT_EQ(inflated[0].evidence->item("uncompressed_bytes_read")->value,
              EvidenceValue::integer(52428801));
    EXPECT_EQ(inflated[0].evidence->item("limit_exceeded_by")->value,
              EvidenceValue::text("uncompressed_size"));

    // No detected format is set here, unlike in the UTF-16 and HTML cases above. The item must
    // still appear, with the value "unknown", rather than be left out.
    SitemapFact unsupported = failed(Failure::unsupportedFormat, "Not a sitemap.");
    // The header is separate from what the content looks like: it adds a content_type item but
    // doesn't turn the detected format into HTML.
    unsupported.contentType = "text/html";
    const auto odd = sitemapFindings(withSitemaps({unsupported}));
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(odd[0])),
        itemsText({
            EvidenceItem::make("sitemap_url", "Sitemap URL", Role::observed, Origin::sitemap,
                               EvidenceValue::url(sitemapURL)),
            EvidenceItem::make("detected_format", "What the content looks like", Role::observed,
                               Origin::sitemap, EvidenceValue::text("unknown")),
            EvidenceItem::make("format_detail", "Seen in the content", Role::observed,
                               Origin::sitemap, EvidenceValue::text("")),
            EvidenceItem::make("compressed", "gzip-compressed", Role::observed, Origin::sitemap,
                               EvidenceValue::boolean(false)),
            EvidenceItem::make("content_type", "Content-Type header", Role::observed,
                               Origin::httpHeader, EvidenceValue::text("text/html")),
            EvidenceItem::make("discovered_via", "How the scan found it", Role::observed,
                               Origin::sitemap, EvidenceValue::text("robots_txt")),
        }));

    // The malformed case compares keys only, so the label of parse_error is checked separately
    // below.
    const auto invalid = sitemapFindings(withSitemaps({failed(Failure::malformed, "Bad.")}));
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(keysOf(testing::itemsOf(invalid[0])),
              (std::vector<std::string>{"sitemap_url", "parse_error", "discovered_via"}));
    EXPECT_EQ(invalid[0].evidence->item("parse_error")->label, "Why it couldn't be read");
}

// Lists one page in one sitemap and varies how the page answered. At most one finding comes from
// each case, even where two conditions hold at once.
TEST(SiteAnalyzerSitemaps, ListedURLs) {
    struct Case {
        std::string name;
        std::function<PageSnapshot()> page;
        // Left empty where the listing is fine and nothing may be reported.
        std::optional<Reported> expected;
    };
    const std::string page = site + "p";
    const std::string listed = "Listed in " + sitemapURL + " but ";
    // Takes the page by value and changes the copy, so it can wrap any of the page builders. It
    // sets noindex as a response header; the meta tag form is covered in ListedURLEvidence.
    auto noindexWith = [](PageSnapshot target) {
        target.robotsHeaders = {"noindex"};
        return target;
    };
    // Redirects, error statuses and missing responses share the code sitemapURLError and differ in
    // the detail. Status 429 is the exception among the errors: it says nothing lasting about the
    // page, so it is not reported, yet a noindex sent with it still is. On a PDF the noindex gives
    // no finding, as the rule here is meant for HTML pages.
    const std::vector<Case> cases{
        {"redirected", [&] { return testing::redirectedPage(page, site + "q"); },
         Reported{IssueCode::sitemapURLError, page, "",
                  listed + "redirects to https://a.example/q."}},
        {"a plain page", [&] { return htmlPage(page); }, std::nullopt},
        {"noindex", [&] { return noindexWith(htmlPage(page)); },
         Reported{IssueCode::sitemapURLNoindex, page, "", listed + "marked noindex."}},
        {"noindex and rate limited", [&] { return noindexWith(htmlPage(page, 429)); },
         Reported{IssueCode::sitemapURLNoindex, page, "", listed + "marked noindex."}},
        {"rate limited is no error", [&] { return htmlPage(page, 429); }, std::nullopt},
        {"noindex on a file that isn't HTML",
         [&] { return noindexWith(testing::pageOfType(page, "application/pdf")); }, std::nullopt},
        {"an error status", [&] { return htmlPage(page, 404); },
         Reported{IssueCode::sitemapURLError, page, "", listed + "returns HTTP 404 Not Found."}},
        {"no response", [&] { return testing::failedPage(page, "Connection refused."); },
         Reported{IssueCode::sitemapURLError, page, "", listed + "does not load."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings =
            sitemapFindings(withSitemaps({sitemapFact(sitemapURL, {page})}), {c.page()});
        // Holds one entry or none, so a single comparison catches a missing finding, a wrong one
        // and a surplus one.
        std::vector<Reported> expected;
        if (c.expected)
            expected.push_back(*c.expected);
        EXPECT_EQ(reported(findings), expected);
    }
}

// Two sitemaps list the same page, and one finding must come out of it, not one for each sitemap.
// Both addresses go into its listed_in item.
TEST(SiteAnalyzerSitemaps, ListedURLEvidence) {
    const std::string page = site + "p";
    CrawlFacts facts =
        withSitemaps({sitemapFact(sitemapURL, {page}), sitemapFact(postsURL, {page})});
    // Kept in a variable because the expected redirect chain item is made from the same snapshot.
    // The test thereby pins that the item is present and where it stands, while its content is
    // left to HTTPEvidence.
    const PageSnapshot failedPage = testing::failedPage(page, "Connection refused.");
    const auto failed = sitemapFindings(facts, {failedPage});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(failed[0])),
        itemsText({
            EvidenceItem::make("listed_in", "Listed in", Role::observed, Origin::sitemap,
                               EvidenceValue::urlList({sitemapURL, postsURL})),
            EvidenceItem::make("transport_failure", "Failure kind (no response)", Role::observed,
                               Origin::transport, EvidenceValue::text("connection_refused")),
            EvidenceItem::make("fetch_error", "Error the request recorded", Role::observed,
                               Origin::transport, EvidenceValue::text("Connection refused.")),
            EvidenceItem::make("final_url", "URL of the final response", Role::observed,
                               Origin::transport, EvidenceValue::url(page)),
            HTTPEvidence::redirectChainItem(failedPage),
        }));

    PageSnapshot noindex = htmlPage(page);
    // The rule comes from the HTML this time, which is why the evidence below has the origin
    // rawHTML.
    noindex.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};
    const auto marked = sitemapFindings(facts, {noindex});
    ASSERT_EQ(marked.size(), 1u);
    // The expected records come from the shared helper, so this checks that the finding uses the
    // same statements as CanonicalEvidence, not how they are worded.
    const auto statements = CanonicalEvidence::noindexStatementRecords(noindex);
    EXPECT_EQ(itemsText(testing::itemsOf(marked[0])),
              itemsText({
                  EvidenceItem::make("listed_in", "Listed in", Role::observed, Origin::sitemap,
                                     EvidenceValue::urlList({sitemapURL, postsURL})),
                  EvidenceItem::make("robots_statements", "noindex rules", Role::observed,
                                     Origin::rawHTML, EvidenceValue::records(statements.records)),
              }));
}

// Checks that a blocked URL is reported only if it is both listed in a sitemap and recorded as
// blocked by the crawl.
TEST(SiteAnalyzerSitemaps, ListedURLsRobotsTxtBlocks) {
    const std::string blocked = site + "private/p";
    CrawlFacts facts = testing::crawlFacts(site, "User-agent: *\nDisallow: /private/\n");
    // The second URL falls under the Disallow rule too, but is absent from blockedByRobots below,
    // so it gives no finding. Matching the rule is not enough; the crawl must have recorded the
    // block.
    facts.sitemaps = {sitemapFact(sitemapURL, {blocked, site + "private/unlisted"})};
    // The reverse case: the first entry is blocked but no sitemap lists it, so it must stay
    // silent. Only the second entry is in both lists.
    facts.blockedByRobots = {site + "private/other", blocked};
    // No pages are passed, since the finding rests on the crawl facts alone.
    const auto findings = sitemapFindings(facts);
    EXPECT_EQ(reported(findings), (std::vector<Reported>{{IssueCode::sitemapURLBlocked, blocked, "",
                                                          "Listed in " + sitemapURL +
                                                              " but disallowed by robots.txt."}}));
    ASSERT_EQ(findings.size(), 1u);
    const auto* verdicts = findings[0].evidence->item("robots_verdicts");
    ASSERT_TRUE(verdicts);
    EXPECT_EQ(verdicts->label, "robots.txt verdicts (Vantorel, Googlebot, Bingbot)");
    // std::get throws if the value holds another kind, which fails the test. The reference points
    // into findings, so that vector has to outlive it.
    const auto& records = std::get<EvidenceValue::Records>(verdicts->value.storage).records;
    ASSERT_EQ(records.size(), 3u);
    // The records must follow the order of the crawlers in the label, so the first and the last
    // are checked.
    EXPECT_EQ(records[0].at("crawler"), EvidenceScalar::text("vantorel"));
    EXPECT_EQ(records[2].at("crawler"), EvidenceScalar::text("bingbot"));

    // A scan without sitemaps says nothing about its pages.
    EXPECT_TRUE(sitemapFindings(testing::crawlFacts(site), {htmlPage(site, 404)}).empty());
}

// Covers the two coverage findings that need no pages: too many entries, and URLs a sitemap may
// not list. No pages are passed, so the findings about single pages can't mix in.
TEST(SiteAnalyzerSitemaps, OversizedAndOutOfScopeSitemaps) {
    SitemapFact many = sitemapFact(sitemapURL, {site + "a"}, Source::defaultLocation);
    // The count is set apart from the list, which holds a single URL. The check has to go by
    // entryCount, because the list need not hold what was in the file.
    many.entryCount = 60000;
    SitemapFact allowed = sitemapFact(postsURL, {site + "b"}, Source::defaultLocation);
    // Exactly at the limit, which is still allowed: this file must give no finding.
    allowed.entryCount = 50000;
    std::vector<std::string> elsewhere;
    // 150 different foreign URLs, p0 to p149. With the repeated first one the file lists 151, and
    // the detail names p0 "and 149 more", which is 150 - 1.
    for (int i = 0; i < 150; ++i)
        elsewhere.push_back("https://b.example/p" + std::to_string(i));
    elsewhere.push_back(elsewhere.front()); // listed twice, reported once
    SitemapFact offSite = sitemapFact(site + "off.xml", elsewhere, Source::defaultLocation);
    const auto findings = coverageFindings(withSitemaps({many, allowed, offSite}), {});
    EXPECT_EQ(reported(findings),
              (std::vector<Reported>{
                  {IssueCode::sitemapTooManyURLs, sitemapURL, "",
                   "Lists 60000 entries; at most 50000 are allowed, and only the first 50000 were "
                   "used."},
                  {IssueCode::sitemapURLOutOfScope, site + "off.xml", "",
                   "Lists https://b.example/p0 (host differs) and 149 more, outside "
                   "https://a.example/."},
              }));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("sitemap_url", "Sitemap URL", Role::observed, Origin::sitemap,
                               EvidenceValue::url(sitemapURL)),
            EvidenceItem::make("sitemap_format", "Format", Role::observed, Origin::sitemap,
                               EvidenceValue::text("xml_urlset")),
            EvidenceItem::make("entry_kind", "Entries are", Role::observed, Origin::sitemap,
                               EvidenceValue::text("urls")),
            EvidenceItem::make("entry_count", "Entries in the file", Role::measured,
                               Origin::sitemap, EvidenceValue::integer(60000), EvidenceUnit::items),
            EvidenceItem::make("max_entries", "Most entries a sitemap may have", Role::threshold,
                               Origin::sitemap, EvidenceValue::integer(50000), EvidenceUnit::items),
            EvidenceItem::make("entries_used", "Entries the scan used", Role::measured,
                               Origin::sitemap, EvidenceValue::integer(50000), EvidenceUnit::items),
            EvidenceItem::make("compressed", "gzip-compressed", Role::observed, Origin::sitemap,
                               EvidenceValue::boolean(false)),
            EvidenceItem::make("discovered_via", "How the scan found it", Role::observed,
                               Origin::sitemap, EvidenceValue::text("default_location")),
        }));
    // The checks below pick items by position, relying on the order of keys compared next.
    const auto items = testing::itemsOf(findings[1]);
    EXPECT_EQ(keysOf(items),
              (std::vector<std::string>{"sitemap_url", "sitemap_scopes", "out_of_scope_urls",
                                        "out_of_scope_count", "listed_url_count",
                                        "out_of_scope_urls_capped", "discovered_via"}));
    EXPECT_EQ(itemText(items[1]),
              itemText(EvidenceItem::make(
                  "sitemap_scopes", "URLs this sitemap may list", Role::reference, Origin::sitemap,
                  EvidenceValue::records({{{"prefix", EvidenceScalar::text("https://a.example/")},
                                           {"basis", EvidenceScalar::text("location")}}}))));
    // The evidence holds at most 100 URLs, so 50 of the 150 are left out here and the counts below
    // have to carry the full numbers.
    const auto& records = std::get<EvidenceValue::Records>(items[2].value.storage).records;
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(testing::recordText(records[0]),
              testing::recordText({{"url", EvidenceScalar::text("https://b.example/p0")},
                                   {"differs", EvidenceScalar::text("host")}}));
    // Counts different URLs, before the cut to 100 and without the repeat.
    EXPECT_EQ(items[3].value, EvidenceValue::integer(150));
    // Counts listings, so the repeated URL is included: 150 + 1.
    EXPECT_EQ(items[4].value, EvidenceValue::integer(151));
    EXPECT_EQ(itemText(items[5]),
              itemText(EvidenceItem::make(
                  "out_of_scope_urls_capped", "Only the first URLs are listed", Role::measured,
                  Origin::sitemap, EvidenceValue::integer(100), EvidenceUnit::items)));

    // The file with 60000 entries gave a finding above; with completeness off the same facts must
    // give none. This calls the method directly because coverageFindings keeps the switch on.
    EXPECT_TRUE(
        analyzer(false)
            .checkSitemapCoverage(withSitemaps({many}), {}, testing::url(site), CrawlScope::host)
            .empty());
}

// Checks when a page listed in more than one sitemap is reported. The formats matter as well as
// the number of files.
TEST(SiteAnalyzerSitemaps, URLsInSeveralSitemaps) {
    struct Case {
        std::string name;
        std::vector<SitemapFact> sitemaps;
        // The expected detail, or no value where the listings are not reported.
        std::optional<std::string> detail;
    };
    const std::string page = site + "p";
    auto xml = [&](std::string name) { return sitemapFact(site + name, {page}); };
    // Starts from the plain sitemap and changes only the format, so a case with a feed differs
    // from one without it in nothing but name and format.
    auto feed = [&](std::string name, Format format) {
        SitemapFact fact = xml(std::move(name));
        fact.format = format;
        return fact;
    };
    // Two files of the same sort are reported, be they XML sitemaps or feeds, but one XML sitemap
    // beside one feed is not. In the case with five the feed is counted along with the others. The
    // detail names the first three addresses and gives the rest as a number: 5 - 3 = "2 more".
    const std::vector<Case> cases{
        {"one XML sitemap", {xml("a.xml")}, std::nullopt},
        {"two XML sitemaps",
         {xml("a.xml"), xml("b.xml")},
         "Listed in 2 sitemaps: https://a.example/a.xml, https://a.example/b.xml."},
        {"an XML sitemap and a feed", {xml("a.xml"), feed("feed.rss", Format::rss2)}, std::nullopt},
        {"two feeds",
         {feed("feed.rss", Format::rss2), feed("feed.atom", Format::atom1)},
         "Listed in 2 sitemaps: https://a.example/feed.rss, https://a.example/feed.atom."},
        {"five sitemaps",
         {xml("a.xml"), xml("b.xml"), xml("c.xml"), feed("d.atom", Format::atom03), xml("e.txt")},
         "Listed in 5 sitemaps: https://a.example/a.xml, https://a.example/b.xml, "
         "https://a.example/c.xml and 2 more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any page counts, whatever it answered.
        const auto findings = coverageFindings(withSitemaps(c.sitemaps), {htmlPage(page, 404)});
        std::vector<Reported> expected;
        if (c.detail)
            expected.push_back({IssueCode::sitemapURLInMultipleSitemaps, page, "", *c.detail});
        EXPECT_EQ(reported(findings), expected);
    }
    // The evidence is checked on a page that loads, apart from the table, whose pages answer 404.
    const auto findings =
        coverageFindings(withSitemaps({xml("a.xml"), xml("b.xml")}), {htmlPage(page)});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("listed_in", "Listed in", Role::observed, Origin::sitemap,
                               EvidenceValue::urlList({site + "a.xml", site + "b.xml"})),
            EvidenceItem::make("sitemap_count", "Sitemaps listing it", Role::measured,
                               Origin::sitemap, EvidenceValue::integer(2), EvidenceUnit::items),
        }));
}

// Checks the finding for a page that could be indexed but is in no sitemap. It may be given only
// when the sitemaps that could list the page are known to have been read; otherwise its absence
// proves nothing.
TEST(SiteAnalyzerSitemaps, IndexablePagesNoSitemapLists) {
    struct Case {
        std::string name;
        std::function<CrawlFacts()> facts;
        std::function<PageSnapshot()> page;
        bool reported;
    };
    const std::string page = site + "unlisted";
    // One sitemap at the root that was read and lists another page. It covers the whole site, so
    // the cases that start from it change one condition at a time.
    auto read = [] { return withSitemaps({sitemapFact(sitemapURL, {site + "listed"})}); };
    // The first cases vary the page: listed, noindex, redirected, canonical elsewhere or not HTML
    // each rule the finding out. The later ones vary the sitemaps. A file at blog/sitemap.xml
    // covers only URLs below blog/, so it can't be blamed for leaving out /unlisted.
    const std::vector<Case> cases{
        {"indexable and unlisted", read, [&] { return htmlPage(page); }, true},
        {"listed", read, [&] { return htmlPage(site + "listed"); }, false},
        {"noindex", read,
         [&] {
             PageSnapshot target = htmlPage(page);
             target.robotsHeaders = {"noindex"};
             return target;
         },
         false},
        {"redirected", read, [&] { return testing::redirectedPage(page, site + "other"); }, false},
        {"canonical elsewhere", read,
         [&] { return testing::withCanonical(htmlPage(page), site + "other"); }, false},
        {"not HTML", read, [&] { return testing::pageOfType(page, "application/pdf"); }, false},
        {"no sitemap covers it",
         [] { return withSitemaps({sitemapFact(site + "blog/sitemap.xml", {})}); },
         [&] { return htmlPage(page); }, false},
        {"a covering sitemap failed",
         [&] {
             // The sitemap that was read still doesn't list the page, but posts.xml lies at the
             // root too and answered 500. It might have listed the page, so nothing is reported.
             CrawlFacts facts = read();
             SitemapFact down = sitemapFact(postsURL, {}, Source::sitemapIndex);
             down.statusCode = 500;
             facts.sitemaps.push_back(down);
             return facts;
         },
         [&] { return htmlPage(page); }, false},
        {"an unread sitemap reference covers it",
         [&] {
             // The same doubt without a request: the reference at the root is known, but its file
             // was not read.
             CrawlFacts facts = read();
             facts.unreadSitemaps = std::vector<SitemapReference>{{.url = postsURL}};
             facts.unreadSitemapCount = 1;
             return facts;
         },
         [&] { return htmlPage(page); }, false},
        {"more unread sitemaps counted than stored",
         [&] {
             // The one stored reference lies under x/ and doesn't cover the page, so it alone
             // would not hold the finding back. The count says 3, though, which leaves 3 - 1 = 2
             // sitemaps with unknown addresses, and either might cover it.
             CrawlFacts facts = read();
             facts.unreadSitemaps = std::vector<SitemapReference>{{.url = site + "x/s.xml"}};
             facts.unreadSitemapCount = 3;
             return facts;
         },
         [&] { return htmlPage(page); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = coverageFindings(c.facts(), {c.page()});
        std::vector<Reported> expected;
        // Only the first case sets this. Its detail has the singular "sitemap"; the run after the
        // loop checks the plural.
        if (c.reported) {
            expected.push_back({IssueCode::indexablePageNotInSitemap, page, "",
                                "Indexable, but none of the 1 sitemap covering it lists it."});
        }
        EXPECT_EQ(reported(findings), expected);
    }

    // Two covering sitemaps with 2 + 1 URLs give the checked_url_count of 3. The start page is
    // listed so that it doesn't bring a finding of its own.
    CrawlFacts facts = withSitemaps(
        {sitemapFact(sitemapURL, {site + "listed", site}), sitemapFact(postsURL, {site + "post"})});
    PageSnapshot start = htmlPage(site);
    // This link is what makes discovered_via say internal_link for the unlisted page. The start
    // page has to be among the pages passed in for the link to be seen.
    start.links = {testing::link(page)};
    const auto findings = coverageFindings(facts, {start, htmlPage(page)});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail, "Indexable, but none of the 2 sitemaps covering it lists it.");
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("discovered_via", "How the scan found it", Role::observed,
                               Origin::linkGraph, EvidenceValue::textList({"internal_link"})),
            EvidenceItem::make("status_code", "HTTP status", Role::observed, Origin::httpResponse,
                               EvidenceValue::integer(200)),
            EvidenceItem::make("checked_sitemaps", "Sitemaps covering it that were read",
                               Role::observed, Origin::sitemap,
                               EvidenceValue::urlList({sitemapURL, postsURL})),
            EvidenceItem::make("checked_url_count", "URLs those sitemaps list", Role::measured,
                               Origin::sitemap, EvidenceValue::integer(3), EvidenceUnit::items),
        }));
}

} // namespace
} // namespace vantorel
