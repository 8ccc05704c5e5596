/*
 * Checks how PageAnalyzer turns robots meta tags and X-Robots-Tag headers into findings. Two tests
 * drive checkPageNoindex, which yields at most one finding, and four drive checkRobotsDirectives,
 * which yields a list. Most tests walk a table of small page snapshots, build a fresh analyzer for
 * each row, and compare codes, detail sentences and evidence items with expected values written
 * out in full. Because the wording, the evidence keys and the origins are spelled out here, a
 * change to any of them in the analyzer has to be mirrored in these tables. The reference date is
 * fixed by default so that date checks don't depend on the clock, and the last test replaces it to
 * reach the boundary cases.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Page/RobotsFixtures.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codeNames;
using testing::codesOf;
using testing::itemsOf;
using testing::itemsText;
using testing::renderedRobotsPage;
using testing::robotsPage;
using testing::tag;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// Passing std::nullopt leaves the configuration without a reference date, which makes the analyzer
// fall back to the current time. Leaving the argument out gives the fixed date,
// 2026-01-01T00:00:00Z.
PageAnalyzer analyzer(std::optional<Date> now = testing::referenceDate()) {
    AnalyzerConfiguration configuration;
    configuration.referenceDate = now;
    return PageAnalyzer(configuration);
}

// Builds one expected row of a robots_statements item. A missing agent becomes null, which is what
// the tests expect for a generic robots tag or an unprefixed header. The last argument has three
// states: the default false means known to be outside the body, true means inside it, and
// std::nullopt means the snapshot can't tell and becomes null.
EvidenceRecord statement(std::string source, std::optional<std::string> agent, std::string text,
                         std::string origin, std::optional<bool> inBody = false) {
    // The optional inBody is tested for presence, not for its value, so an optional holding false
    // still gives a boolean false and not null.
    return {{"source", Scalar::text(std::move(source))},
            {"user_agent", agent ? Scalar::text(*agent) : Scalar::null()},
            {"text", Scalar::text(std::move(text))},
            {"in_body", inBody ? Scalar::boolean(*inBody) : Scalar::null()},
            {"origin", Scalar::text(std::move(origin))}};
}

// The origin given here belongs to the item as a whole, while each record carries its own origin
// text. The two can differ: in the conflict case that mixes a tag with a header, the item says
// rawHTML and the header's record says http_header.
EvidenceItem statementsItem(std::string label, Origin origin, std::vector<EvidenceRecord> records) {
    return EvidenceItem::make("robots_statements", std::move(label), Role::observed, origin,
                              Value::records(std::move(records)));
}

// Covers when a noindex is reported, for whom, and in which words. A rule for both crawlers reads
// as all search engines, and one for a single crawler names that engine.
TEST(PageAnalyzerRobotsDirectives, PageNoindex) {
    struct Case {
        const char* name;
        PageSnapshot page;
        // Also decides whether a finding is expected at all: std::nullopt means checkPageNoindex
        // must return nothing.
        std::optional<std::string> detail;
        // Set in the one case where the served HTML has the noindex and the rendered page doesn't.
        // In the other cases the finding must carry no source.
        std::optional<EvidenceSource> source;
    };
    // A googlebot-news tag is quoted next to other noindex tags but doesn't widen the scope:
    // beside a googlebot tag the result stays "Google only", and on its own it gives no finding.
    // The value none counts as noindex, and the detail still quotes it as none. A tag found in the
    // body is marked as such in the text but applies all the same.
    const Case cases[] = {
        {"a robots tag", robotsPage({tag("noindex")}),
         "noindex for all search engines: <meta name=\"robots\" content=\"noindex\">.",
         std::nullopt},
        {"Googlebot alone, beside a news crawler's tag",
         robotsPage({tag("noindex", "googlebot-news"), tag("noindex", "googlebot")}),
         "noindex for Google only: <meta name=\"googlebot-news\" content=\"noindex\">; <meta "
         "name=\"googlebot\" content=\"noindex\">.",
         std::nullopt},
        {"Bingbot through none", robotsPage({tag("none", "bingbot", true)}),
         "noindex for Bing only: <meta name=\"bingbot\" content=\"none\"> (in <body>).",
         std::nullopt},
        {"both crawlers by name",
         robotsPage({tag("noindex", "googlebot"), tag("noindex", "bingbot")}),
         "noindex for Google and Bing: <meta name=\"googlebot\" content=\"noindex\">; <meta "
         "name=\"bingbot\" content=\"noindex\">.",
         std::nullopt},
        {"a PDF's header", robotsPage({}, {"noindex, nofollow"}, "application/pdf"),
         "noindex for all search engines: X-Robots-Tag: noindex, nofollow.", std::nullopt},
        {"scripts removed the noindex", renderedRobotsPage({tag("noindex")}, {}),
         "The served HTML says noindex for all search engines (<meta name=\"robots\" "
         "content=\"noindex\">); scripts remove it.",
         EvidenceSource::rawHTML},
        {"only a news crawler's tag", robotsPage({tag("noindex", "googlebot-news")}), std::nullopt,
         std::nullopt},
        {"index", robotsPage({tag("index, follow")}), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the case name to failure messages, since all rows share the same assertion lines.
        SCOPED_TRACE(c.name);
        const auto finding = analyzer().checkPageNoindex(c.page);
        // Must be fatal: a finding without an expected detail, or the reverse, would otherwise
        // lead to reading an empty optional below. A failure here ends the whole test, so later
        // rows don't run.
        ASSERT_EQ(finding.has_value(), c.detail.has_value());
        if (!finding)
            continue;
        EXPECT_EQ(finding->code, IssueCode::pageNoindex);
        EXPECT_EQ(finding->url, "https://a.example/");
        EXPECT_EQ(finding->subject, "");
        EXPECT_EQ(finding->detail, *c.detail);
        EXPECT_EQ(finding->source, c.source);
        // The catalog check takes a list, so the single finding is wrapped in one.
        EXPECT_TRUE(allMatchEvidenceCatalog({*finding}));
    }
}

// Checks the evidence behind a noindex finding: the statements, the scope and, if tags were cut, a
// note about the limit. The item origins follow the place the rule was read from: served HTML,
// rendered HTML or header.
TEST(PageAnalyzerRobotsDirectives, PageNoindexEvidence) {
    // The scope value is a fixed word such as google_only, separate from the readable phrase in
    // the detail. Its origin matches that of the statements item in each case.
    const auto scope = [](Origin origin, const char* value) {
        return EvidenceItem::make("noindex_scope", "Search engines the noindex applies to",
                                  Role::measured, origin, Value::text(value));
    };
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<EvidenceItem> evidence;
    };
    // Same tag as the first case, but with the snapshot marked as having lost robots meta tags to
    // the limit. The finding stays and gains one more item, robots_meta_capped.
    PageSnapshot capped = robotsPage({tag("noindex")});
    capped.truncated = std::vector<Truncation>{Truncation::robotsMeta};
    // Fills the plain robotsMeta strings instead of going through robotsPage, so there is no
    // position for the tag. The expected in_body is therefore null, not false.
    PageSnapshot legacy = testing::htmlPage("https://a.example/");
    legacy.robotsMeta = {"noindex"};
    // In the rendered case the googlebot-news statement is listed, yet the scope is bing_only,
    // because that agent doesn't count as Google's web search crawler here. Where scripts removed
    // the tag, the origins stay rawHTML although the page was rendered, since the rule exists in
    // the served HTML alone.
    const Case cases[] = {
        {"served HTML",
         robotsPage({tag("noindex")}),
         {statementsItem("noindex rules", Origin::rawHTML,
                         {statement("meta", std::nullopt, "noindex", "raw_html")}),
          scope(Origin::rawHTML, "all_search_engines")}},
        {"an older snapshot: in_body unknown",
         legacy,
         {statementsItem("noindex rules", Origin::rawHTML,
                         {statement("meta", std::nullopt, "noindex", "raw_html", std::nullopt)}),
          scope(Origin::rawHTML, "all_search_engines")}},
        {"headers only",
         robotsPage({}, {"googlebot: noindex"}, "application/pdf"),
         {statementsItem(
              "noindex rules", Origin::httpHeader,
              {statement("x_robots_tag", "googlebot", "googlebot: noindex", "http_header")}),
          scope(Origin::httpHeader, "google_only")}},
        {"rendered",
         renderedRobotsPage({}, {tag("noindex", "googlebot-news"), tag("noindex", "bingbot")}),
         {statementsItem("noindex rules", Origin::renderedHTML,
                         {statement("meta", "googlebot-news", "noindex", "rendered_html"),
                          statement("meta", "bingbot", "noindex", "rendered_html")}),
          scope(Origin::renderedHTML, "bing_only")}},
        {"the served HTML of a rendered page",
         renderedRobotsPage({tag("noindex")}, {}),
         {statementsItem("noindex rules", Origin::rawHTML,
                         {statement("meta", std::nullopt, "noindex", "raw_html")}),
          scope(Origin::rawHTML, "all_search_engines")}},
        {"robots meta tags cut",
         capped,
         {statementsItem("noindex rules", Origin::rawHTML,
                         {statement("meta", std::nullopt, "noindex", "raw_html")}),
          scope(Origin::rawHTML, "all_search_engines"),
          EvidenceItem::make("robots_meta_capped",
                             "Robots meta tags reached the per-page limit (served or rendered "
                             "HTML); later tags weren't read",
                             Role::measured, Origin::rawHTML, Value::boolean(true))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto finding = analyzer().checkPageNoindex(c.page);
        // Fatal because the next line dereferences the finding.
        ASSERT_TRUE(finding);
        // Expected and actual items pass through the same itemsText conversion, so the comparison
        // is made on its output.
        EXPECT_EQ(itemsText(itemsOf(*finding)), itemsText(c.evidence));
    }
}

// Checks contradicting rules, which are worked out per crawler: rules for robots are joined with
// those naming the crawler, and the permissive ones are paired with the restrictive ones they
// contradict.
TEST(PageAnalyzerRobotsDirectives, Conflicts) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::string detail;
        std::vector<EvidenceRecord> conflicts;
        // Holds the statements that contain a contradicting rule, which can be fewer than the
        // detail quotes. In the case with different lists per crawler, the max-snippet tag appears
        // in the detail but not here.
        std::vector<EvidenceRecord> statements;
    };
    // Builds one expected row of the conflicts item: the crawler token, the rule that allows and
    // the rule that forbids.
    const auto pair = [](const char* crawler, const char* permissive, const char* restrictive) {
        return EvidenceRecord{{"crawler", Scalar::text(crawler)},
                              {"permissive", Scalar::text(permissive)},
                              {"restrictive", Scalar::text(restrictive)}};
    };
    // When both crawlers have the same pairs, the detail merges them into "Google and Bing", while
    // the evidence keeps one row per crawler and pair. For example, index and all against none
    // gives two pairs for each of two crawlers, so four rows. With "noindex, nofollow" for
    // everyone, Googlebot's "index, follow" gives two pairs but Bingbot's "index" gives one, so
    // the text lists the engines separately. With index for googlebot and noindex for robots, Bing
    // sees no contradiction and isn't named.
    const Case cases[] = {
        {"one tag, both crawlers",
         robotsPage({tag("index, noindex")}),
         "Google and Bing: index vs. noindex. Directives: <meta name=\"robots\" content=\"index, "
         "noindex\">. The more restrictive rule applies.",
         {pair("googlebot", "index", "noindex"), pair("bingbot", "index", "noindex")},
         {statement("meta", std::nullopt, "index, noindex", "raw_html")}},
        {"Googlebot alone",
         robotsPage({tag("index", "googlebot"), tag("noindex")}),
         "Google: index vs. noindex. Directives: <meta name=\"googlebot\" content=\"index\">; "
         "<meta name=\"robots\" content=\"noindex\">. The more restrictive rule applies.",
         {pair("googlebot", "index", "noindex")},
         {statement("meta", "googlebot", "index", "raw_html"),
          statement("meta", std::nullopt, "noindex", "raw_html")}},
        {"different lists per crawler",
         robotsPage({tag("noindex, nofollow"), tag("index, follow", "googlebot"),
                     tag("index", "bingbot"), tag("max-snippet: 5", "bingbot")}),
         "Google: index vs. noindex, follow vs. nofollow; Bing: index vs. noindex. Directives: "
         "<meta name=\"robots\" content=\"noindex, nofollow\">; <meta name=\"googlebot\" "
         "content=\"index, follow\">; <meta name=\"bingbot\" content=\"index\">; <meta "
         "name=\"bingbot\" content=\"max-snippet: 5\">. The more restrictive rule applies.",
         {pair("googlebot", "index", "noindex"), pair("googlebot", "follow", "nofollow"),
          pair("bingbot", "index", "noindex")},
         {statement("meta", std::nullopt, "noindex, nofollow", "raw_html"),
          statement("meta", "googlebot", "index, follow", "raw_html"),
          statement("meta", "bingbot", "index", "raw_html")}},
        {"none in a header, index and all in a tag",
         robotsPage({tag("index, all")}, {"none"}),
         "Google and Bing: index vs. none, all vs. none. Directives: <meta name=\"robots\" "
         "content=\"index, all\">; X-Robots-Tag: none. The more restrictive rule applies.",
         {pair("googlebot", "index", "none"), pair("googlebot", "all", "none"),
          pair("bingbot", "index", "none"), pair("bingbot", "all", "none")},
         {statement("meta", std::nullopt, "index, all", "raw_html"),
          statement("x_robots_tag", std::nullopt, "none", "http_header")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer().checkRobotsDirectives(c.page);
        // Guards the index below. Only the first finding is examined, so the conflict has to come
        // before whatever else the same directives cause.
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(findings[0].code, IssueCode::robotsDirectivesConflict);
        EXPECT_EQ(findings[0].detail, c.detail);
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
        if (c.conflicts.empty())
            continue;
        // The conflicts item comes first and the statements second. Both are expected with origin
        // rawHTML, even where one of the rules came from a header.
        EXPECT_EQ(
            itemsText(itemsOf(findings[0])),
            itemsText(
                {EvidenceItem::make("conflicts",
                                    "Contradicting rules per search engine (the restrictive one "
                                    "applies)",
                                    Role::measured, Origin::rawHTML, Value::records(c.conflicts)),
                 statementsItem("Statements with those rules", Origin::rawHTML, c.statements)}));
    }
}

// Covers the remaining checks that don't depend on a date, together with near misses that must
// stay silent.
TEST(PageAnalyzerRobotsDirectives, MetaInBodyNofollowNoimageindexAndIgnoredRules) {
    struct Case {
        const char* name;
        PageSnapshot page;
        // An empty list means that the page must give no findings at all.
        std::vector<IssueCode> codes;
        std::string detail; // of the last finding
    };
    // Nofollow is reported just for engines that may index the page: with noindex for googlebot, a
    // general nofollow names Bing alone, and "noindex, nofollow" for everyone gives nothing.
    // Ignored rules are collected over the tags Google reads, listed once each and in alphabetical
    // order: "nositelinkssearchbox, noarchive" plus "nocache" becomes "noarchive, nocache,
    // nositelinkssearchbox". The sentence about Bing is fixed text, naming both noarchive and
    // nocache even where the page has one of them, and is left out when it has neither. Rules
    // addressed to bingbot alone cause neither the noimageindex nor the ignored-rule finding.
    const Case cases[] = {
        {"one tag in the body",
         robotsPage({tag("noarchive", "bingbot", true)}),
         {IssueCode::robotsMetaInBody},
         "<meta name=\"bingbot\" content=\"noarchive\"> (in <body>) sits outside <head>."},
        {"two tags in the body",
         robotsPage({tag("max-snippet: 5", "robots", true),
                     tag("max-image-preview: large", "googlebot-news", true)}),
         {IssueCode::robotsMetaInBody},
         "<meta name=\"robots\" content=\"max-snippet: 5\"> (in <body>); <meta "
         "name=\"googlebot-news\" content=\"max-image-preview: large\"> (in <body>) sit outside "
         "<head>."},
        {"Applebot's tag may stand in the body",
         robotsPage({tag("nosnippet", "applebot", true)}),
         {},
         ""},
        {"nofollow on a page only Google keeps out",
         robotsPage({tag("nofollow"), tag("noindex", "googlebot")}),
         {IssueCode::pageNofollow},
         "nofollow for Bing, on a page they may index: <meta name=\"robots\" "
         "content=\"nofollow\">."},
        {"nofollow for both",
         robotsPage({}, {"nofollow"}),
         {IssueCode::pageNofollow},
         "nofollow for Google and Bing, on a page they may index: X-Robots-Tag: nofollow."},
        {"nofollow on a noindex page", robotsPage({tag("noindex, nofollow")}), {}, ""},
        {"noimageindex",
         robotsPage({tag("noimageindex"), tag("noimageindex", "googlebot")}),
         {IssueCode::robotsNoimageindex},
         "<meta name=\"robots\" content=\"noimageindex\">; <meta name=\"googlebot\" "
         "content=\"noimageindex\">."},
        {"noimageindex for Bing alone", robotsPage({tag("noimageindex", "bingbot")}), {}, ""},
        {"rules Google ignores, also read by Bing",
         robotsPage({tag("noarchive, nositelinkssearchbox, noarchive")}),
         {IssueCode::robotsDirectiveIgnoredByGoogle},
         "noarchive, nositelinkssearchbox in <meta name=\"robots\" content=\"noarchive, "
         "nositelinkssearchbox, noarchive\"> has no effect on Google. Bing still applies "
         "noarchive and nocache."},
        {"the same rules for Google alone",
         robotsPage({tag("nositelinkssearchbox, noarchive", "googlebot"), tag("nocache")}),
         {IssueCode::robotsDirectiveIgnoredByGoogle},
         "noarchive, nocache, nositelinkssearchbox in <meta name=\"googlebot\" "
         "content=\"nositelinkssearchbox, noarchive\">; <meta name=\"robots\" content=\"nocache\"> "
         "has no effect on Google. Bing still applies noarchive and nocache."},
        {"no Bing note without noarchive or nocache",
         robotsPage({tag("nositelinkssearchbox")}),
         {IssueCode::robotsDirectiveIgnoredByGoogle},
         "nositelinkssearchbox in <meta name=\"robots\" content=\"nositelinkssearchbox\"> has no "
         "effect on Google."},
        {"noarchive for Bing alone", robotsPage({tag("noarchive", "bingbot")}), {}, ""},
        {"no statements", robotsPage({}), {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer().checkRobotsDirectives(c.page);
        // Compares the codes as a whole, so an unexpected extra finding fails the case just as a
        // missing one does.
        EXPECT_EQ(codesOf(findings), codeNames(c.codes));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
        // The check above isn't fatal, so a list that is wrongly empty still gets here, and back()
        // on an empty vector would be undefined behaviour.
        if (!findings.empty()) {
            EXPECT_EQ(findings.back().detail, c.detail);
            EXPECT_EQ(findings.back().subject, "");
            EXPECT_FALSE(findings.back().source);
        }
    }
}

// Checks the evidence items of three findings: nofollow, tags in the body and rules Google
// ignores.
TEST(PageAnalyzerRobotsDirectives, EvidenceOfNofollowAndIgnoredRules) {
    // Bing is told noindex by a tag and everyone is told nofollow by a header. That leaves
    // googlebot as the one engine listed, and the noindex tag isn't quoted as evidence because it
    // isn't a nofollow rule.
    const auto nofollow =
        analyzer().checkRobotsDirectives(robotsPage({tag("noindex", "bingbot")}, {"nofollow"}));
    // Fatal, since the items of the first finding are read next.
    ASSERT_EQ(codesOf(nofollow), codeNames({IssueCode::pageNofollow}));
    EXPECT_EQ(itemsText(itemsOf(nofollow[0])),
              itemsText({statementsItem(
                             "nofollow rules", Origin::httpHeader,
                             {statement("x_robots_tag", std::nullopt, "nofollow", "http_header")}),
                         EvidenceItem::make(
                             "engines", "Search engines that follow no links on the page",
                             Role::measured, Origin::httpHeader, Value::textList({"googlebot"}))}));

    // One page that causes two findings: both tags hold rules Google ignores, and the second also
    // stands in the body. Wrapping it with rendered() moves the expected origins from raw to
    // rendered HTML.
    PageSnapshot page = testing::rendered(
        robotsPage({tag("noarchive", "googlebot"), tag("nocache", "robots", true)}));
    // On a rendered page the cut may have happened in either version of the HTML, so the expected
    // origin of the limit note is rawVsRendered. For the page that wasn't rendered, the noindex
    // test expects rawHTML.
    page.truncated = std::vector<Truncation>{Truncation::robotsMeta};
    const auto ignored = analyzer().checkRobotsDirectives(page);
    // The order matters below: index 0 is the tag in the body and index 1 the ignored rules.
    ASSERT_EQ(codesOf(ignored),
              codeNames({IssueCode::robotsMetaInBody, IssueCode::robotsDirectiveIgnoredByGoogle}));
    // The rules are gathered from both tags into one list, while each statement keeps its own
    // agent and position, so in_body is true for the second one alone.
    EXPECT_EQ(
        itemsText(itemsOf(ignored[1])),
        itemsText(
            {EvidenceItem::make("ignored_directives", "Rules Google ignores", Role::observed,
                                Origin::renderedHTML, Value::textList({"noarchive", "nocache"})),
             statementsItem("Statements with those rules", Origin::renderedHTML,
                            {statement("meta", "googlebot", "noarchive", "rendered_html"),
                             statement("meta", std::nullopt, "nocache", "rendered_html", true)}),
             EvidenceItem::make("robots_meta_capped",
                                "Robots meta tags reached the per-page limit (served or "
                                "rendered HTML); later tags weren't read",
                                Role::measured, Origin::rawVsRendered, Value::boolean(true))}));
    // Here just the tag in the body is listed. The limit note is attached to this finding as well,
    // because a tag that wasn't read could matter to both.
    EXPECT_EQ(
        itemsText(itemsOf(ignored[0])),
        itemsText(
            {statementsItem("Robots meta tags outside <head>", Origin::renderedHTML,
                            {statement("meta", std::nullopt, "nocache", "rendered_html", true)}),
             EvidenceItem::make("robots_meta_capped",
                                "Robots meta tags reached the per-page limit (served "
                                "or rendered HTML); later tags weren't read",
                                Role::measured, Origin::rawVsRendered, Value::boolean(true))}));
}

// Covers the expiry rule: which dates count as past, how they are parsed and shown, and what the
// finding says about the date it compared with.
TEST(PageAnalyzerRobotsDirectives, UnavailableAfter) {
    using std::chrono::seconds;
    struct Case {
        const char* name;
        PageSnapshot page;
        Date now;
        bool reported;
    };
    // Lies exactly one second before the default reference date, so an offset of -1 makes the two
    // equal.
    const PageSnapshot past =
        robotsPage({tag("unavailable_after: 2025-12-31T23:59:59Z", "googlebot")});
    // The comparison is strict: at 23:59:59 against a reference of 23:59:59 nothing is reported,
    // and one second later the finding appears. A date that can't be parsed, such as "soon", or a
    // missing value gives no finding instead of counting as expired. The rule is also ignored when
    // it is addressed to bingbot.
    const Case cases[] = {
        {"one second earlier", past, testing::referenceDate(), true},
        {"equal to now", past, testing::referenceDate(-1), false},
        {"later", past, testing::referenceDate(-3600), false},
        {"for Bing alone", robotsPage({tag("unavailable_after: 2025-12-31T23:59:59Z", "bingbot")}),
         testing::referenceDate(), false},
        {"no date", robotsPage({tag("unavailable_after: soon")}), testing::referenceDate(), false},
        {"no value", robotsPage({tag("unavailable_after")}), testing::referenceDate(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets an analyzer with its own reference date, as the date is part of the
        // configuration and not an argument of the check.
        const auto findings = analyzer(c.now).checkRobotsDirectives(c.page);
        EXPECT_EQ(codesOf(findings),
                  c.reported ? codeNames({IssueCode::robotsUnavailableAfterPast}) : codeNames({}));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }

    const auto findings = analyzer().checkRobotsDirectives(past);
    // Fatal, so that the detail and evidence below can be read by index.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "unavailable_after: 2025-12-31T23:59:59Z is in the past (2025-12-31T23:59:59Z). "
              "Google no longer shows the page after that date.");
    // The value as written and the parsed date are separate items. They look alike here because
    // the tag already uses the UTC form, and the header case below shows them apart. The reference
    // date and its source are marked as thresholds that come from the configuration, not from the
    // page.
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText(
            {EvidenceItem::make("directive_text", "unavailable_after value (as parsed)",
                                Role::observed, Origin::rawHTML,
                                Value::text("2025-12-31T23:59:59Z")),
             EvidenceItem::make("parsed_date", "Parsed date (UTC)", Role::measured, Origin::rawHTML,
                                Value::text("2025-12-31T23:59:59Z")),
             EvidenceItem::make("reference_date", "Compared with (configured reference date, UTC)",
                                Role::threshold, Origin::configuration,
                                Value::text("2026-01-01T00:00:00Z")),
             EvidenceItem::make("reference_date_source", "Reference date source", Role::threshold,
                                Origin::configuration, Value::text("configured")),
             statementsItem("Statement with the rule", Origin::rawHTML,
                            {statement("meta", "googlebot",
                                       "unavailable_after: 2025-12-31T23:59:59Z", "raw_html")})}));

    // A header's date in another form, compared with a reference date that
    // has a fraction of a second: the fraction is cut to milliseconds.
    const PageSnapshot header =
        robotsPage({}, {"unavailable_after: 25 Jun 2010 15:00:00 PST"}, "application/pdf");
    // PST is eight hours behind UTC, so 15:00 becomes 23:00 on the same day, even though the date
    // is in June. The added 567,890 microseconds must come out as .567, where rounding would give
    // .568.
    const auto fromHeader = analyzer(testing::referenceDate() + std::chrono::microseconds{567'890})
                                .checkRobotsDirectives(header);
    ASSERT_EQ(fromHeader.size(), 1u);
    EXPECT_EQ(fromHeader[0].detail,
              "unavailable_after: 25 Jun 2010 15:00:00 PST is in the past (2010-06-25T23:00:00Z). "
              "Google no longer shows the page after that date.");
    // The positions follow the item order spelled out above: 0 is the directive text, 1 the parsed
    // date, 2 the reference date and 4 the statement.
    const auto items = itemsOf(fromHeader[0]);
    // With the rule in a header, the origin of the value and of the statement changes to
    // httpHeader.
    EXPECT_EQ(items[0].origin, Origin::httpHeader);
    EXPECT_EQ(items[1].value, Value::text("2010-06-25T23:00:00Z"));
    EXPECT_EQ(items[2].value, Value::text("2026-01-01T00:00:00.567Z"));
    EXPECT_EQ(items[4].origin, Origin::httpHeader);

    // Without a reference date the current time is used, and said so.
    const auto current = analyzer(std::nullopt).checkRobotsDirectives(past);
    // This part relies on the machine's clock being later than 2025-12-31T23:59:59Z. With an
    // earlier clock there would be no finding.
    ASSERT_EQ(current.size(), 1u);
    // Looks the item up by key instead of by position. The pointer is checked before use, as a
    // missing item would otherwise be dereferenced.
    const auto* reference = current[0].evidence->item("reference_date");
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->label, "Compared with (time of analysis, UTC)");
    // std::get throws if the value isn't held as text, so a change of the value's type fails the
    // test here.
    const auto& text = std::get<Value::Text>(reference->value.storage).text;
    // The exact time can't be known in advance, so just the century and the UTC suffix are
    // checked. The text is printed on failure to show what was produced.
    EXPECT_TRUE(text.starts_with("20") && text.ends_with("Z")) << text;
    EXPECT_EQ(current[0].evidence->item("reference_date_source")->value,
              Value::text("time_of_analysis"));
}

} // namespace
} // namespace vantorel
