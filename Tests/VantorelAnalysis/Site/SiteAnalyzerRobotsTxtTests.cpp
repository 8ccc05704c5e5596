/*
 * Tests what the analyzer reports about a site's robots.txt, from how the file was answered to
 * what its lines say. Small builders create a fact as the crawler would record it: an answer with
 * a status, a run of redirects, parsed text, or a file of a given size. A runner hands the fact to
 * the analyzer and checks the findings against the evidence catalog, after which the tests compare
 * texts or evidence items. One test goes through the whole analysis to settle the order across
 * origins. The last two call the verdict functions directly, which tell whether a crawler may
 * fetch a page and by which rule.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/SiteCheckTesting.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;
using testing::keysOf;
using testing::Reported;
using testing::reported;
using Role = EvidenceRole;
using Origin = EvidenceOrigin;
using Outcome = RobotsTxtFact::Outcome;

// Has no trailing slash, unlike a start URL, so paths are added with their leading slash and calls
// that need the root append one.
const std::string origin = "https://a.example";
const std::string robotsURL = origin + "/robots.txt";

// Runs the check for a single file. The flag says whether the file belongs to the origin the crawl
// started on; the default fits most cases, and passing false changes the last sentence for an
// unreachable file and one evidence item.
std::vector<Finding> run(const RobotsTxtFact& fact, bool isStartOrigin = true) {
    auto findings = SiteAnalyzer{}.checkRobotsTxtFact(fact, isStartOrigin);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// A bare answer: no redirect list, no error, no rules and no final URL. Tests add what they need.
// Status 0 stands for a request that got no response, so no HTTP status appears in its text or
// evidence.
RobotsTxtFact answered(Outcome outcome, std::int64_t status) {
    RobotsTxtFact fact{.url = robotsURL, .outcome = outcome, .statusCode = status};
    return fact;
}

// A request that followed `hops` redirects and stopped at a 301.
RobotsTxtFact redirectLoop(std::size_t hops) {
    // Starts from a bare 301 answer and adds the hops to it. Six hops give /robots.txt, /r1 and so
    // on up to /r6.
    RobotsTxtFact fact = answered(Outcome::unavailable, 301);
    // Creates the list before the loop, as the field is optional. An empty list and no list at all
    // are different facts to the check, which the answer table below shows.
    fact.redirects.emplace();
    std::string from = robotsURL;
    for (std::size_t i = 1; i <= hops; ++i) {
        const std::string to = origin + "/r" + std::to_string(i);
        fact.redirects->push_back({.url = from, .statusCode = 301, .target = to});
        from = to;
    }
    // After the loop this is the target of the last hop, or the file's own URL when there were no
    // hops. The texts name it as the place where the request stopped.
    fact.finalURL = from;
    return fact;
}

// A parsed file whose rules say nothing to report but the given changes.
RobotsTxtFact parsed(std::string_view text) {
    // Runs the text through the shared fixture, so rules, line numbers and problem lines come from
    // real parsing instead of being written by hand.
    return testing::robotsFact(origin, text);
}

// Added to a file's text to keep the finding about a missing Sitemap line out of the results. The
// address is absolute because a relative one is itself reported as a problem line.
const std::string sitemapLine = "Sitemap: https://a.example/sitemap.xml\n";
// Starts with the period that closes the error text before it. An error recorded as "Timed out."
// must lose its own period first, or the sentence would end in two.
const std::string googleTail =
    ". Google stops crawling the site for 12 hours while it retries, then uses its last good copy "
    "for up to 30 days. ";

// Covers files that could not be read. The outcome splits them into unavailable and unreachable,
// and the status, the redirect list and the error text decide what is said.
TEST(SiteAnalyzerRobotsTxt, HowTheFileWasAnswered) {
    struct Case {
        std::string name;
        std::function<RobotsTxtFact()> fact;
        // Matters for unreachable files: on the start origin the whole crawl stopped, on another
        // origin just that origin's URLs were not fetched, and the text says which.
        bool isStartOrigin;
        std::vector<Reported> expected;
    };
    // Shared by 401 and 403. Both are unavailable answers like 404 and 410, but those two mean
    // that there is no file and are not reported.
    const std::string forbidden = ". Google treats this as no robots.txt, so every URL may be "
                                  "crawled and the rules in the file aren't applied.";
    // Follows the URL where the redirects stopped. The case with a recorded error writes its text
    // out in full, since the error goes between "a file" and the period.
    const std::string noFile = " without reaching a file. Google treats this as no robots.txt, so "
                               "all crawling is allowed.";
    // For a 3xx answer the recorded list is what counts: with a list, even an empty one, the
    // redirects are reported, and without one nothing is. The number of hops is no condition
    // either, as one redirect gives the same code as six and changes just the count and the
    // singular wording.
    const std::vector<Case> cases{
        {"403",
         [] { return answered(Outcome::unavailable, 403); },
         true,
         {{IssueCode::robotsTxtForbidden, robotsURL, "", "HTTP 403" + forbidden}}},
        {"401",
         [] { return answered(Outcome::unavailable, 401); },
         false,
         {{IssueCode::robotsTxtForbidden, robotsURL, "", "HTTP 401" + forbidden}}},
        {"404 is no file", [] { return answered(Outcome::unavailable, 404); }, true, {}},
        {"410 is no file", [] { return answered(Outcome::unavailable, 410); }, true, {}},
        {"six redirects",
         [] { return redirectLoop(6); },
         true,
         {{IssueCode::robotsTxtTooManyRedirects, robotsURL, "",
           "Stopped after 6 redirects at https://a.example/r6" + noFile}}},
        {"one redirect with the recorded error",
         [] {
             // The error is quoted in parentheses with its own period, and the sentence's period
             // follows outside them. In the unreachable texts the error opens the sentence and
             // loses that period.
             RobotsTxtFact fact = redirectLoop(1);
             fact.fetchError = "The redirect has no Location.";
             return fact;
         },
         true,
         {{IssueCode::robotsTxtTooManyRedirects, robotsURL, "",
           "Stopped after 1 redirect at https://a.example/r1 without reaching a file (The "
           "redirect has no Location.). Google treats this as no robots.txt, so all crawling is "
           "allowed."}}},
        {"an empty redirect list still counts, ending at the file itself",
         [] {
             // Creates the list without a hop, which sets this case apart from the 301 without a
             // list. No final URL is set either, so the text names the robots.txt URL as the place
             // where the request ended.
             RobotsTxtFact fact = answered(Outcome::unavailable, 302);
             fact.redirects.emplace();
             return fact;
         },
         true,
         {{IssueCode::robotsTxtTooManyRedirects, robotsURL, "",
           "Stopped after 0 redirects at " + robotsURL + noFile}}},
        {"a 3xx without recorded redirects",
         [] { return answered(Outcome::unavailable, 301); },
         true,
         {}},
        {"unreachable start origin without status or error",
         [] { return answered(Outcome::unreachable, 0); },
         true,
         {{IssueCode::robotsTxtUnreachable, robotsURL, "",
           "no response" + googleTail + "Vantorel stopped the crawl, as search engines would."}}},
        {"unreachable other origin with a status",
         [] { return answered(Outcome::unreachable, 503); },
         false,
         {{IssueCode::robotsTxtUnreachable, robotsURL, "",
           "HTTP 503" + googleTail +
               "Vantorel didn't fetch URLs on this origin, as search engines wouldn't."}}},
        {"an error that is a sentence keeps one period",
         [] {
             // Together with the next case this settles the punctuation: with or without a period
             // in the recorded error, the sentence ends in one. The error replaces the words "no
             // response".
             RobotsTxtFact fact = answered(Outcome::unreachable, 0);
             fact.fetchError = "Timed out.";
             return fact;
         },
         true,
         {{IssueCode::robotsTxtUnreachable, robotsURL, "",
           "Timed out" + googleTail + "Vantorel stopped the crawl, as search engines would."}}},
        {"an error without a period gets one",
         [] {
             // Has no period of its own, so the one that opens the shared tail is the one that
             // closes this sentence.
             RobotsTxtFact fact = answered(Outcome::unreachable, 0);
             fact.fetchError = "connection reset";
             return fact;
         },
         true,
         {{IssueCode::robotsTxtUnreachable, robotsURL, "",
           "connection reset" + googleTail +
               "Vantorel stopped the crawl, as search engines would."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reported(run(c.fact(), c.isStartOrigin)), c.expected);
    }
}

// The items depend on whether there was a response. With a status, the evidence holds that status
// and the final URL has the HTTP response as its origin; without one, a failure kind and the error
// text take its place and the origin is the transport.
TEST(SiteAnalyzerRobotsTxt, FactEvidence) {
    // Passes false so that the start origin item is seen with both values in this test: false
    // here, true in the next part.
    const auto forbidden = run(answered(Outcome::unavailable, 403), false);
    ASSERT_EQ(forbidden.size(), 1u);
    // The fact has neither a final URL nor redirects, yet both items are expected: the final URL
    // falls back to the robots.txt URL and the chain is an empty list.
    EXPECT_EQ(
        itemsText(testing::itemsOf(forbidden[0])),
        itemsText({
            EvidenceItem::make("robots_url", "robots.txt URL", Role::observed, Origin::robotsTxt,
                               EvidenceValue::url(robotsURL)),
            EvidenceItem::make("is_start_origin", "File of the scan's start origin",
                               Role::reference, Origin::robotsTxt, EvidenceValue::boolean(false)),
            EvidenceItem::make("status_code", "HTTP status of robots.txt", Role::observed,
                               Origin::httpResponse, EvidenceValue::integer(403)),
            EvidenceItem::make("final_url", "Where the request ended", Role::observed,
                               Origin::httpResponse, EvidenceValue::url(robotsURL)),
            EvidenceItem::make("redirect_chain",
                               "Redirect chain (each hop's URL, status and target)", Role::observed,
                               Origin::redirectChain, EvidenceValue::records({})),
        }));

    RobotsTxtFact unreachable = answered(Outcome::unreachable, 0);
    // No failure kind is set on this fact, so the expected "dns" has to be worked out from this
    // text. Changing the wording could change the kind.
    unreachable.fetchError = "Host not found (DNS).";
    const auto failed = run(unreachable);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(failed[0])),
        itemsText({
            EvidenceItem::make("robots_url", "robots.txt URL", Role::observed, Origin::robotsTxt,
                               EvidenceValue::url(robotsURL)),
            EvidenceItem::make("is_start_origin", "File of the scan's start origin",
                               Role::reference, Origin::robotsTxt, EvidenceValue::boolean(true)),
            EvidenceItem::make("transport_failure", "Failure kind (no response)", Role::observed,
                               Origin::transport, EvidenceValue::text("dns")),
            EvidenceItem::make("fetch_error", "Error the request recorded", Role::observed,
                               Origin::transport, EvidenceValue::text("Host not found (DNS).")),
            EvidenceItem::make("final_url", "Where the request ended", Role::observed,
                               Origin::transport, EvidenceValue::url(robotsURL)),
            EvidenceItem::make("redirect_chain",
                               "Redirect chain (each hop's URL, status and target)", Role::observed,
                               Origin::redirectChain, EvidenceValue::records({})),
        }));

    // Without a stored kind or a known text the failure reads "other".
    const auto silent = run(answered(Outcome::unreachable, 0));
    ASSERT_EQ(silent.size(), 1u);
    // Compared with the failure above, the fetch_error key is gone because no error was recorded,
    // while the failure kind stays in the list.
    EXPECT_EQ(keysOf(testing::itemsOf(silent[0])),
              (std::vector<std::string>{"robots_url", "is_start_origin", "transport_failure",
                                        "final_url", "redirect_chain"}));
    EXPECT_EQ(silent[0].evidence->item("transport_failure")->value, EvidenceValue::text("other"));
}

// Looks at the items that are added when the request ended in redirects: the hop count and, past
// the limit, the limit itself.
TEST(SiteAnalyzerRobotsTxt, RedirectEvidence) {
    RobotsTxtFact fact = redirectLoop(6);
    // The recorded length takes precedence over the length of the stored target, so a reader can
    // tell that the text was shortened. The last record is checked for this further down.
    fact.redirects->back().targetLength = 9000; // a target the crawler cut
    const auto findings = run(fact);
    ASSERT_EQ(findings.size(), 1u);
    const auto items = testing::itemsOf(findings[0]);
    EXPECT_EQ(keysOf(items),
              (std::vector<std::string>{"robots_url", "is_start_origin", "status_code", "final_url",
                                        "redirect_chain", "hop_count", "robots_redirect_limit"}));
    // Takes the items by position after their keys were compared, so the indexes are known to fit.
    // The final URL now has the redirect chain as its origin, not the HTTP response. Six hops
    // exceed the limit of five, which is why the limit is listed at all.
    EXPECT_EQ(
        itemsText({items[3], items[5], items[6]}),
        itemsText({
            EvidenceItem::make("final_url", "Where the request ended", Role::observed,
                               Origin::redirectChain, EvidenceValue::url("https://a.example/r6")),
            EvidenceItem::make("hop_count", "Redirect responses", Role::measured,
                               Origin::redirectChain, EvidenceValue::integer(6),
                               EvidenceUnit::items),
            EvidenceItem::make("robots_redirect_limit",
                               "Redirects followed for robots.txt (RFC 9309: at least five)",
                               Role::threshold, Origin::configuration, EvidenceValue::integer(5),
                               EvidenceUnit::items),
        }));
    // Reads the records out of the value's variant; std::get throws if the item holds another kind
    // of value, which would fail the test.
    const auto& records = std::get<EvidenceValue::Records>(items[4].value.storage).records;
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(testing::recordText(records[0]),
              testing::recordText({{"index", EvidenceScalar::integer(1)},
                                   {"url", EvidenceScalar::text(robotsURL)},
                                   {"status_code", EvidenceScalar::integer(301)},
                                   {"target", EvidenceScalar::text("https://a.example/r1")},
                                   {"target_length", EvidenceScalar::integer(20)}}));
    EXPECT_EQ(records[5].at("target_length"), EvidenceScalar::integer(9000));

    // One redirect stays within the limit of five, so the list ends with the hop count and the
    // limit item is left out.
    const auto one = run(redirectLoop(1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(keysOf(testing::itemsOf(one[0])).back(), "hop_count");
}

// A file that was parsed can still have been found on another host. That finding is about the
// answer, so it comes before the findings about the file's lines.
TEST(SiteAnalyzerRobotsTxt, OtherHostComesFirstAndTheParsedFileFollows) {
    struct Case {
        std::string name;
        std::string finalURL;
        std::int64_t status;
        std::vector<Reported> expected;
    };
    // The parsed text has no Sitemap line, so every case expects this finding. It shows that the
    // content is still checked, whatever the redirect check decides.
    const Reported noSitemap{IssueCode::robotsTxtNoSitemap, robotsURL, "", "No Sitemap: line."};
    // Only a different host counts. A change from https to http leaves the host alone, and
    // A.EXAMPLE equals a.example because host names ignore letter case. With a final status of 301
    // the request never arrived at a file on the other host, so nothing is said about it here.
    const std::vector<Case> cases{
        {"another host",
         "https://cdn.example/robots.txt",
         200,
         {{IssueCode::robotsTxtRedirectsToOtherHost, robotsURL, "",
           "Redirects to https://cdn.example/robots.txt; crawlers apply the rules found there to "
           "a.example."},
          noSitemap}},
        {"only the scheme changes", "http://a.example/robots.txt", 200, {noSitemap}},
        {"only the letter case of the host differs",
         "https://A.EXAMPLE/robots.txt",
         200,
         {noSitemap}},
        {"a chain that stopped on a 3xx is judged by the redirect check",
         "https://cdn.example/robots.txt",
         301,
         {noSitemap}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RobotsTxtFact fact = parsed("User-agent: *\nDisallow: /private/\n");
        // Set after parsing, since the fixture takes just the text. This is the status of the last
        // response, while the single hop below keeps its own 301.
        fact.statusCode = c.status;
        fact.finalURL = c.finalURL;
        fact.redirects =
            std::vector<RedirectHop>{{.url = robotsURL, .statusCode = 301, .target = c.finalURL}};
        EXPECT_EQ(reported(run(fact)), c.expected);
    }

    // Parsed without rules: nothing but the other-host finding.
    RobotsTxtFact ruleless = answered(Outcome::parsed, 200);
    // The outcome says parsed, but no rules are attached. The missing Sitemap line can't be judged
    // then, so the finding about the host stands alone.
    ruleless.finalURL = "https://cdn.example/robots.txt";
    ruleless.redirects = std::vector<RedirectHop>{
        {.url = robotsURL, .statusCode = 301, .target = ruleless.finalURL}};
    const auto findings = run(ruleless);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::robotsTxtRedirectsToOtherHost);
    // The final URL was reached through a redirect, and its origin says so, as in the evidence for
    // too many redirects.
    EXPECT_EQ(findings[0].evidence->item("final_url")->origin, Origin::redirectChain);
}

// Makes a file of a claimed size: the text stays a few lines long and the stored byte count is
// overwritten. The text has a Sitemap line and a harmless rule, so findings can come from the size
// alone.
RobotsTxtFact withSize(std::int64_t bytes, std::int64_t ignoredCount = 0) {
    RobotsTxtFact fact = parsed("User-agent: *\nDisallow: /private/\n" + sitemapLine);
    fact.rules->byteCount = bytes;
    // Stores at most 20 rules whatever count is asked for, with patterns /p0, /p1 and so on at
    // lines from 9000 up. The second rule is an Allow, so both spellings occur in the texts.
    for (std::int64_t i = 0; i < std::min<std::int64_t>(ignoredCount, 20); ++i) {
        fact.rules->ignoredRules.push_back(
            {.allow = i == 1, .pattern = "/p" + std::to_string(i), .line = 9000 + i});
    }
    if (ignoredCount > 1)
        fact.rules->ignoredRules[2].line.reset();
    // Kept apart from the number of stored rules. A count of 25 leaves 20 rules in the list and 5
    // that are known just by number.
    fact.rules->ignoredRuleCount = ignoredCount;
    return fact;
}

// The limit is 500 KiB, 500 times 1024, or 512000 bytes. A file of exactly that size is not
// reported, one byte more is.
TEST(SiteAnalyzerRobotsTxt, FilesPastGooglesSizeLimit) {
    struct Case {
        std::string name;
        std::int64_t bytes;
        std::int64_t ignored;
        // No value means that the case expects no finding at all.
        std::optional<std::string> detail;
    };
    const std::string ignores =
        "; Google ignores everything after the first 512000 bytes (500 KiB).";
    // The text lists up to five ignored rules and counts the rest from the total, not from the
    // stored list: 7 gives "2 more" and 25 gives "20 more", though just 20 are stored. A rule
    // without a known line is written without the parenthesis. At 1048576 bytes, 1024 times 1024,
    // reading stopped, so the size becomes "At least" and a closing sentence says that later rules
    // weren't listed.
    const std::vector<Case> cases{
        {"exactly the limit", 512000, 0, std::nullopt},
        {"one byte more", 512001, 0, "512001 bytes" + ignores},
        {"seven ignored rules list five", 600000, 7,
         "600000 bytes" + ignores +
             " Ignored rules: `Disallow: /p0` (line 9000), `Allow: /p1` (line 9001), `Disallow: "
             "/p2`, `Disallow: /p3` (line 9003), `Disallow: /p4` (line 9004) and 2 more."},
        {"read to the crawler's limit", 1048576, 1,
         "At least 1048576 bytes" + ignores +
             " Ignored rules: `Disallow: /p0` (line 9000). Vantorel read only the first 1048576 "
             "bytes, so rules past that weren't listed."},
        {"more ignored rules counted than stored", 700000, 25,
         "700000 bytes" + ignores +
             " Ignored rules: `Disallow: /p0` (line 9000), `Allow: /p1` (line 9001), `Disallow: "
             "/p2`, `Disallow: /p3` (line 9003), `Disallow: /p4` (line 9004) and 20 more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = run(withSize(c.bytes, c.ignored));
        // Cases without a text end here, so findings[0] and the optional text are used just for
        // cases that have them.
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(reported(findings), (std::vector<Reported>{{IssueCode::robotsTxtTooLarge,
                                                              robotsURL, "", *c.detail}}));
    }
}

TEST(SiteAnalyzerRobotsTxt, SizeEvidence) {
    // Combines both limits: the size at which reading stops, and more ignored rules than are
    // stored.
    const auto findings = run(withSize(1048576, 25));
    ASSERT_EQ(findings.size(), 1u);
    const auto items = testing::itemsOf(findings[0]);
    ASSERT_EQ(items.size(), 6u);
    // The label changes with the read limit, because rules past that point are unknown and the
    // list can't claim to be complete. The smaller file below gets the plain label.
    EXPECT_EQ(items[0].label,
              "Rules Google ignores, in the bytes Vantorel read (later rules weren't read)");
    // The item's length is the full count while 20 records are stored, and the truncated flag
    // marks the difference. A reader sees 25 without having to compare two items.
    EXPECT_EQ(items[0].length, 25);
    EXPECT_EQ(items[0].truncated, true);
    const auto& records = std::get<EvidenceValue::Records>(items[0].value.storage).records;
    ASSERT_EQ(records.size(), 20u);
    // A rule whose line isn't known has a null there instead of lacking the field, so the records
    // keep the same shape.
    EXPECT_EQ(testing::recordText(records[2]),
              testing::recordText({{"line", EvidenceScalar::null()},
                                   {"text", EvidenceScalar::text("Disallow: /p2")}}));
    // Leaves out the first item, which was compared piece by piece above, and holds the other five
    // in order: the measured values first, then the two limits they are judged by.
    EXPECT_EQ(
        itemsText({items.begin() + 1, items.end()}),
        itemsText({
            EvidenceItem::make("ignored_rule_count", "Ignored rules in the bytes read",
                               Role::measured, Origin::robotsTxt, EvidenceValue::integer(25),
                               EvidenceUnit::items),
            EvidenceItem::make("byte_count", "Size (at least)", Role::measured, Origin::robotsTxt,
                               EvidenceValue::integer(1048576), EvidenceUnit::bytes),
            EvidenceItem::make("read_limit_reached", "Reading stopped at Vantorel's read limit",
                               Role::measured, Origin::robotsTxt, EvidenceValue::boolean(true)),
            EvidenceItem::make("size_limit", "Google's robots.txt size limit", Role::threshold,
                               Origin::configuration, EvidenceValue::integer(512000),
                               EvidenceUnit::bytes),
            EvidenceItem::make("read_limit", "Bytes Vantorel reads", Role::threshold,
                               Origin::configuration, EvidenceValue::integer(1048576),
                               EvidenceUnit::bytes),
        }));

    // One byte past Google's limit and far below the read limit, with no ignored rules. The rules
    // item is still there under its plain label, the size loses "at least", and the flag for the
    // read limit is false.
    const auto small = run(withSize(512001));
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].evidence->items[0].label, "Rules Google ignores (past its size limit)");
    EXPECT_EQ(small[0].evidence->items[2].label, "Size");
    EXPECT_EQ(small[0].evidence->items[3].value, EvidenceValue::boolean(false));
}

// Covers a file's content. Texts without a finding of their own about sitemaps end with the shared
// Sitemap line, so a result holds just what the case is about.
TEST(SiteAnalyzerRobotsTxt, WhatAParsedFileSays) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<Reported> expected;
    };
    const std::string googlebotAll =
        "Googlebot follows the User-agent: * group, which has "
        "`Disallow: /` (line 2) and no Allow rule, so it may not crawl "
        "any URL on this origin.";
    const std::string bingbotAll = "Bingbot follows the User-agent: * group, which has "
                                   "`Disallow: /` (line 2) and no Allow rule, so it may not crawl "
                                   "any URL on this origin.";
    const std::vector<Case> cases{
        {"nothing to say", "User-agent: *\nDisallow: /private/\n" + sitemapLine, {}},
        {"no Sitemap line",
         "User-agent: *\nDisallow: /private/\n",
         {{IssueCode::robotsTxtNoSitemap, robotsURL, "", "No Sitemap: line."}}},
        {"a star group that disallows everything",
         "User-agent: *\nDisallow: /\n" + sitemapLine,
         {{IssueCode::robotsDisallowAll, robotsURL, "googlebot", googlebotAll},
          {IssueCode::robotsDisallowAll, robotsURL, "bingbot", bingbotAll}}},
        {"an Allow rule anywhere in the group",
         "User-agent: *\nDisallow: /\nAllow: /public/\n" + sitemapLine,
         {}},
        {"Bingbot has its own group",
         "User-agent: *\nDisallow: /*\n\nUser-agent: bingbot\nDisallow: /tmp/\n" + sitemapLine,
         {{IssueCode::robotsDisallowAll, robotsURL, "googlebot",
           "Googlebot follows the User-agent: * group, which has `Disallow: /*` (line 2) and no "
           "Allow rule, so it may not crawl any URL on this origin."}}},
        {"a Crawl-delay only Googlebot's group has",
         "User-agent: googlebot\nCrawl-delay: 5\nDisallow: /x\n" + sitemapLine,
         {{IssueCode::robotsCrawlDelay, robotsURL, "",
           "Crawl-delay: 5 in User-agent: googlebot (group at line 1). None of these groups "
           "applies to Bingbot. Google ignores Crawl-delay."}}},
        {"Crawl-delay lines Bing reads",
         "User-agent: a\nUser-agent: b\nCrawl-delay: 2\nDisallow: /a\n\nUser-agent: "
         "*\nCrawl-delay: "
         "10\n" +
             sitemapLine,
         {{IssueCode::robotsCrawlDelay, robotsURL, "",
           "Crawl-delay: 2 in User-agent: a, b (group at line 1); Crawl-delay: 10 in User-agent: "
           "* (group at line 6). Bingbot uses Crawl-delay: 10 from the User-agent: * group. Google "
           "ignores Crawl-delay."}}},
        {"a noindex line in any letter case",
         "User-agent: *\nNoIndex  : /secret/\n" + sitemapLine,
         {{IssueCode::robotsTxtInvalidLines, robotsURL, "",
           "1 line: line 2: `NoIndex  : /secret/` (Google doesn't support noindex in robots.txt; "
           "use a robots meta tag or X-Robots-Tag)."}}},
        {"one line of each kind",
         "Disallow: /early\nUser-agent: *\nHost: a.example\nthis is no field\nDisallow: "
         "private\nSitemap: /relative.xml\nUser-agent: /\n" +
             sitemapLine,
         {{IssueCode::robotsTxtInvalidLines, robotsURL, "",
           "6 lines: line 1: `Disallow: /early` (before any User-agent line, so it belongs to no "
           "group; ignored); line 3: `Host: a.example` (not a field Google or Bing documents; "
           "ignored); line 4: `this is no field` (not field: value; ignored); line 5: `Disallow: "
           "private` (the path doesn't start with / or *, so it matches no URL); line 6: "
           "`Sitemap: /relative.xml` (not a full URL with http:// or https://); and 1 more."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reported(run(parsed(c.text))), c.expected);
    }
}

// Takes one finding of each kind and compares its evidence, where the table above compared texts.
TEST(SiteAnalyzerRobotsTxt, RuleEvidence) {
    const auto all = run(parsed("User-agent: *\nDisallow: /\n" + sitemapLine));
    ASSERT_EQ(all.size(), 2u);
    // The second of the two findings is Bingbot's. It follows the star group, so the group item
    // reads "*" and not the crawler's name.
    EXPECT_EQ(itemsText(testing::itemsOf(all[1])),
              itemsText({
                  EvidenceItem::make("crawler", "Crawler", Role::observed, Origin::robotsTxt,
                                     EvidenceValue::text("bingbot")),
                  EvidenceItem::make("group", "User-agent group it follows", Role::observed,
                                     Origin::robotsTxt, EvidenceValue::text("*")),
                  EvidenceItem::make("rule_text", "Rule", Role::observed, Origin::robotsTxt,
                                     EvidenceValue::text("Disallow: /")),
                  EvidenceItem::make("line", "Line", Role::observed, Origin::robotsTxt,
                                     EvidenceValue::integer(2)),
              }));

    // The file has no bingbot and no star group, yet a delay is expected for Bingbot: it takes the
    // one from the msnbot group, and the evidence names that group as the place it came from.
    const auto delay = run(parsed("User-agent: msnbot\nCrawl-delay: 3\n" + sitemapLine));
    ASSERT_EQ(delay.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(delay[0])),
        itemsText({
            EvidenceItem::make("crawl_delays", "Crawl-delay lines (per group)", Role::observed,
                               Origin::robotsTxt,
                               EvidenceValue::records({{
                                   {"value", EvidenceScalar::text("3")},
                                   {"user_agents", EvidenceScalar::text("msnbot")},
                                   {"group_line", EvidenceScalar::integer(1)},
                               }})),
            EvidenceItem::make("bingbot_delay", "Crawl-delay Bingbot uses", Role::observed,
                               Origin::robotsTxt, EvidenceValue::text("3")),
            EvidenceItem::make("bingbot_delay_group", "Group Bingbot takes it from", Role::observed,
                               Origin::robotsTxt, EvidenceValue::text("msnbot")),
        }));

    RobotsTxtFact problems = parsed("User-agent: *\n" + sitemapLine);
    // Replaces what parsing found with a single entry, so the line number and kind are known
    // exactly and don't depend on the text above.
    problems.rules->problems = {
        {.line = 7, .kind = RobotsTxt::LineProblem::Kind::invalidUserAgent, .text = "User-agent:"}};
    // Claims 60 problem lines while one is stored, as happens when the list is capped. The text
    // lists the one and gives 60 minus 1 as "59 more", and the evidence item has a length of 60
    // beside its single record.
    problems.rules->problemCount = 60;
    const auto lines = run(problems);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].detail,
              "60 lines: line 7: `User-agent:` (no crawler name; ignored); and 59 more.");
    EXPECT_EQ(
        itemsText(testing::itemsOf(lines[0])),
        itemsText({
            EvidenceItem::make("problems", "Lines search engines ignore or misread", Role::observed,
                               Origin::robotsTxt,
                               EvidenceValue::records({{
                                   {"line", EvidenceScalar::integer(7)},
                                   {"kind", EvidenceScalar::text("invalid_user_agent")},
                                   {"text", EvidenceScalar::text("User-agent:")},
                               }}),
                               std::nullopt, EvidenceLimits{.length = 60}),
            EvidenceItem::make("problem_count", "Problem lines", Role::measured, Origin::robotsTxt,
                               EvidenceValue::integer(60), EvidenceUnit::items),
        }));
}

TEST(SiteAnalyzerRobotsTxt, FindingsOfAllFilesInOrder) {
    // Through the whole analysis: the start origin's file, then the other
    // origin's, each flagged by whether it covers the start URL.
    CrawlFacts facts = testing::crawlFacts(origin + "/", "User-agent: *\nDisallow: /x\n");
    // Has no status and no error, so its text opens with "no response". Its ending is the one for
    // other origins: the crawl went on without the URLs there.
    facts.additionalRobotsTxt = std::vector<RobotsTxtFact>{
        RobotsTxtFact{.url = "https://b.example/robots.txt", .outcome = Outcome::unreachable}};
    // No pages are passed, so the findings can stem just from the crawl facts.
    const auto findings =
        SiteAnalyzer{}.analyzeFindings({}, testing::url(origin + "/"), CrawlScope::host, facts);
    std::vector<Reported> robots;
    // The whole analysis may report other things as well, so just the two codes this test is about
    // are kept. Their relative order is unchanged, and that order is what gets compared.
    for (const auto& finding : reported(findings)) {
        if (finding.code == IssueCode::robotsTxtNoSitemap ||
            finding.code == IssueCode::robotsTxtUnreachable)
            robots.push_back(finding);
    }
    // The unreachable file of the other origin is expected ahead of the missing Sitemap line in
    // the start origin's file.
    EXPECT_EQ(robots,
              (std::vector<Reported>{
                  {IssueCode::robotsTxtUnreachable, "https://b.example/robots.txt", "",
                   "no response" + googleTail +
                       "Vantorel didn't fetch URLs on this origin, as search engines wouldn't."},
                  {IssueCode::robotsTxtNoSitemap, robotsURL, "", "No Sitemap: line."},
              }));
}

// Calls the function that returns the verdicts that block a page, without the analyzer. It looks
// at Googlebot and Bingbot, in that order, and gives nothing when there is no rule to quote: with
// an unreachable file or with no file for the origin.
TEST(SiteAnalyzerRobotsTxt, BlockingVerdicts) {
    struct Case {
        std::string name;
        std::function<CrawlFacts()> facts;
        std::vector<std::string> explanations;
    };
    const std::string page = origin + "/private/page";
    // Returns a function that builds the facts when called. The text is captured by copy, because
    // the parameter is gone by the time the loop calls that function.
    auto withRobots = [](std::string text) {
        return [text] { return testing::crawlFacts(origin + "/", text); };
    };
    // The first case disallows the page along with the rest of the site and still returns nothing:
    // a whole-site rule is left to the check of the file itself. The texts are those the noindex
    // finding quotes for a page it can't be seen on.
    const std::vector<Case> cases{
        {"a whole-site disallow is no block here", withRobots("User-agent: *\nDisallow: /\n"), {}},
        {"a Bingbot group that disallows the path",
         withRobots("User-agent: bingbot\nDisallow: /private/\n"),
         {"Disallowed for Bingbot by `Disallow: /private/` (line 2, User-agent: bingbot)"}},
        {"both crawlers, Googlebot first",
         withRobots("User-agent: *\nDisallow: /private/\n"),
         {"Disallowed for Googlebot by `Disallow: /private/` (line 2, User-agent: *)",
          "Disallowed for Bingbot by `Disallow: /private/` (line 2, User-agent: *)"}},
        {"an unreachable file blocks nothing",
         [] {
             // The fact exists but holds no rules, unlike the last case, where there is no fact at
             // all. Both must give an empty list.
             CrawlFacts facts;
             facts.robotsTxt = testing::robotsFact(origin, Outcome::unreachable);
             return facts;
         },
         {}},
        {"no file for the origin", [] { return CrawlFacts{}; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> explanations;
        for (const auto& verdict : blockingRobotsVerdicts(c.facts(), page))
            explanations.push_back(verdict.explanation());
        EXPECT_EQ(explanations, c.explanations);
    }
}

// Records list a verdict for each crawler whether it is allowed or not, while the function in the
// test above returns just the blocking ones.
TEST(SiteAnalyzerRobotsTxt, VerdictRecords) {
    const std::string page = origin + "/private/page";
    // Without a robots.txt fact there is no verdict to record, even though the crawler's own
    // record is asked for.
    EXPECT_TRUE(robotsVerdictRecords(CrawlFacts{}, page, true).empty());

    // Googlebot has a group of its own, which replaces the star group for it and isn't merged with
    // it. The page is therefore open to Googlebot and closed to the other two.
    const CrawlFacts facts = testing::crawlFacts(
        origin + "/", "User-agent: *\nDisallow: /private/\n\nUser-agent: googlebot\nAllow: /\n");
    // Builds an expected record with the fields in their fixed order. A missing rule or line
    // becomes a null, not a missing field.
    const auto record = [&](std::string crawler, bool allowed, std::optional<std::string> rule,
                            std::optional<std::int64_t> line, std::string group) {
        return EvidenceRecord{
            {"crawler", EvidenceScalar::text(std::move(crawler))},
            {"allowed", EvidenceScalar::boolean(allowed)},
            {"rule", rule ? EvidenceScalar::text(*rule) : EvidenceScalar::null()},
            {"line", line ? EvidenceScalar::integer(*line) : EvidenceScalar::null()},
            {"group", EvidenceScalar::text(std::move(group))},
            {"robots_url", EvidenceScalar::text(robotsURL)},
            {"unreachable", EvidenceScalar::boolean(false)},
        };
    };
    const EvidenceRecord own = record("vantorel", false, "Disallow: /private/", 2, "*");
    const EvidenceRecord google = record("googlebot", true, "Allow: /", 5, "googlebot");
    const EvidenceRecord bing = record("bingbot", false, "Disallow: /private/", 2, "*");
    // The last argument adds Vantorel's own verdict, which comes first. With false, the two search
    // engines remain in the same order.
    EXPECT_EQ(testing::recordsText(robotsVerdictRecords(facts, page, true)),
              testing::recordsText({own, google, bing}));
    EXPECT_EQ(testing::recordsText(robotsVerdictRecords(facts, page, false)),
              testing::recordsText({google, bing}));
}

} // namespace
} // namespace vantorel
