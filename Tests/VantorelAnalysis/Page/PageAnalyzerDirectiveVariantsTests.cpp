/*
 * Runs three directive checks of the page analyzer on small pages built in memory and compares the
 * findings they return. One check classes a noindex by whether nofollow comes with it, one reports
 * a rule set both in the HTML and in the X-Robots-Tag header, and one reports nosnippet per agent.
 * The fixtures turn meta tags, header lines and a served/rendered pair into a page, and the
 * findings are compared by code, wording, subject, source and evidence records. An analyzer with
 * directiveVariants off gets the same pages: the first two checks must then return nothing, while
 * the nosnippet check must return as many findings as before.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Page/RobotsFixtures.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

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

// Shared by the tests below and const, so the check methods must stay callable on a const
// analyzer. Its configuration is the default one, and the expected findings of the first two
// checks depend on directive variants being on there.
const PageAnalyzer analyzer;

// Changes only this one flag from the defaults, so a difference from the shared analyzer comes
// down to the flag. Each call builds a fresh analyzer, and nothing carries over between cases.
PageAnalyzer withoutVariants() {
    AnalyzerConfiguration configuration;
    configuration.directiveVariants = false;
    return PageAnalyzer(configuration);
}

// Builds the record expected for one robots statement. text is the statement as written and rules
// holds only the parts that count for the finding, so the two often differ. A missing agent
// becomes an explicit null, not an absent field, which is how a generic robots tag or an
// unprefixed header is told from one that names a crawler. Header statements have to pass
// x_robots_tag as the source, since the default is meta.
EvidenceRecord combination(std::optional<std::string> agent, std::string text, std::string origin,
                           std::string rules, std::string appliesTo, std::string source = "meta") {
    return {{"source", Scalar::text(std::move(source))},
            {"user_agent", agent ? Scalar::text(*agent) : Scalar::null()},
            {"text", Scalar::text(std::move(text))},
            {"in_body", Scalar::boolean(false)},
            {"origin", Scalar::text(std::move(origin))},
            {"rules", Scalar::text(std::move(rules))},
            {"applies_to", Scalar::text(std::move(appliesTo))}};
}

// Builds one row of follow_by_crawler. The flags are the crawler's combined result and may come
// from several statements: a noindex in its own tag and a nofollow in the generic tag give true,
// true.
EvidenceRecord follow(const char* crawler, bool noindex, bool nofollow) {
    return {{"crawler", Scalar::text(crawler)},
            {"noindex", Scalar::boolean(noindex)},
            {"nofollow", Scalar::boolean(nofollow)}};
}

// Crawlers with a noindex are grouped by whether nofollow reaches them too, and each group gives
// one finding. A crawler without noindex is left out, whatever else it is told.
TEST(PageAnalyzerDirectiveVariants, NoindexCombination) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<IssueCode> codes;
        // Runs parallel to codes: details[i] is the wording of the finding with codes[i].
        std::vector<std::string> details;
        // One value is enough for a row, because its findings all share it. It is empty unless the
        // served and the rendered page disagree.
        std::optional<EvidenceSource> source;
    };
    // In the third row Googlebot gets noindex from its own tag and nofollow from the generic one,
    // so both tags are quoted. Bingbot gets only the nofollow and isn't mentioned. In the fourth
    // row the two crawlers differ in nofollow, so the page gives two findings, the noindex with
    // nofollow first. The header row shows that none counts as both rules.
    const Case cases[] = {
        {"noindex, nofollow",
         robotsPage({tag("noindex, nofollow")}),
         {IssueCode::pageNoindexNofollow},
         {"noindex and nofollow for Google and Bing: <meta name=\"robots\" content=\"noindex, "
          "nofollow\">."},
         std::nullopt},
        {"noindex alone",
         robotsPage({tag("noindex")}),
         {IssueCode::pageNoindexFollow},
         {"noindex without nofollow for Google and Bing: <meta name=\"robots\" "
          "content=\"noindex\">. Search engines may still use the page's links to discover other "
          "pages."},
         std::nullopt},
        {"noindex for Googlebot, nofollow for all",
         robotsPage({tag("noindex", "googlebot"), tag("nofollow")}),
         {IssueCode::pageNoindexNofollow},
         {"noindex and nofollow for Google: <meta name=\"googlebot\" content=\"noindex\">; <meta "
          "name=\"robots\" content=\"nofollow\">."},
         std::nullopt},
        {"nofollow for one crawler, follow for the other",
         robotsPage({tag("noindex, nofollow", "googlebot"), tag("noindex", "bingbot")}),
         {IssueCode::pageNoindexNofollow, IssueCode::pageNoindexFollow},
         {"noindex and nofollow for Google: <meta name=\"googlebot\" content=\"noindex, "
          "nofollow\">.",
          "noindex without nofollow for Bing: <meta name=\"bingbot\" content=\"noindex\">. Search "
          "engines may still use the page's links to discover other pages."},
         std::nullopt},
        {"a header saying none",
         robotsPage({}, {"none"}, "application/pdf"),
         {IssueCode::pageNoindexNofollow},
         {"noindex and nofollow for Google and Bing: X-Robots-Tag: none."},
         std::nullopt},
        {"scripts removed the noindex",
         renderedRobotsPage({tag("noindex, nofollow")}, {}),
         {IssueCode::pageNoindexNofollow},
         {"The served HTML says (scripts remove the noindex): noindex and nofollow for Google and "
          "Bing: <meta name=\"robots\" content=\"noindex, nofollow\">."},
         EvidenceSource::rawHTML},
        {"no noindex", robotsPage({tag("nofollow")}), {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer.checkNoindexCombination(c.page);
        // A mismatch here doesn't stop the test, so the loop below is bounded by both sizes and
        // can't read past the shorter list.
        EXPECT_EQ(codesOf(findings), codeNames(c.codes));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
        for (std::size_t i = 0; i < findings.size() && i < c.details.size(); ++i) {
            EXPECT_EQ(findings[i].detail, c.details[i]);
            EXPECT_EQ(findings[i].subject, "");
            EXPECT_EQ(findings[i].source, c.source);
        }
        // The same page must give nothing once the flag is off, including in the rows that had
        // findings above.
        EXPECT_TRUE(withoutVariants().checkNoindexCombination(c.page).empty());
    }
}

TEST(PageAnalyzerDirectiveVariants, NoindexCombinationEvidence) {
    // Googlebot's tag repeats noindex and Bingbot's carries an unrelated max-snippet, to show what
    // goes into text and what into rules. Each crawler gets noindex from its own tag and nofollow
    // from the generic one, so a single finding covers both.
    const auto combined = analyzer.checkNoindexCombination(
        robotsPage({tag("noindex, nofollow, noindex", "googlebot"), tag("nofollow"),
                    tag("max-snippet: 3, noindex", "bingbot")}));
    // Stops the test on a mismatch, because combined[0] is read next.
    ASSERT_EQ(codesOf(combined), codeNames({IssueCode::pageNoindexNofollow}));
    const std::vector<EvidenceRecord> byCrawler{follow("googlebot", true, true),
                                                follow("bingbot", true, true)};
    // The statements keep the order of the tags on the page. For the first one text is "noindex,
    // nofollow, noindex" while rules lists each rule once, and for the last one max-snippet is
    // dropped from rules. The generic tag applies to both crawlers even though each has a tag of
    // its own.
    EXPECT_EQ(
        itemsText(itemsOf(combined[0])),
        itemsText(
            {EvidenceItem::make(
                 "robots_statements", "noindex and nofollow rules", Role::observed, Origin::rawHTML,
                 Value::records({combination("googlebot", "noindex, nofollow, noindex", "raw_html",
                                             "noindex, nofollow", "googlebot"),
                                 combination(std::nullopt, "nofollow", "raw_html", "nofollow",
                                             "googlebot, bingbot"),
                                 combination("bingbot", "max-snippet: 3, noindex", "raw_html",
                                             "noindex", "bingbot")})),
             EvidenceItem::make("crawlers", "Search engines this variant applies to",
                                Role::measured, Origin::rawHTML,
                                Value::textList({"googlebot", "bingbot"})),
             EvidenceItem::make("follow_by_crawler", "noindex and nofollow per search engine",
                                Role::measured, Origin::rawHTML, Value::records(byCrawler))}));

    // The served HTML's statements of a rendered page; a header alone is the header's.
    PageSnapshot served = renderedRobotsPage({tag("noindex")}, {});
    // Marks the list of robots tags as cut off. That adds the robots_meta_capped item at the end
    // of the evidence and leaves the finding's code as it would be.
    served.truncated = std::vector<Truncation>{Truncation::robotsMeta};
    const auto fromServed = analyzer.checkNoindexCombination(served);
    ASSERT_EQ(codesOf(fromServed), codeNames({IssueCode::pageNoindexFollow}));
    // The rendered version has no robots tag, so the statement is recorded as raw_html although
    // the page was rendered. With nofollow false for both crawlers the finding is the follow
    // variant. The capped item has the origin rawVsRendered, since the limit may have been reached
    // in either version.
    EXPECT_EQ(
        itemsText(itemsOf(fromServed[0])),
        itemsText(
            {EvidenceItem::make("robots_statements", "noindex and nofollow rules", Role::observed,
                                Origin::rawHTML,
                                Value::records({combination(std::nullopt, "noindex", "raw_html",
                                                            "noindex", "googlebot, bingbot")})),
             EvidenceItem::make("crawlers", "Search engines this variant applies to",
                                Role::measured, Origin::rawHTML,
                                Value::textList({"googlebot", "bingbot"})),
             EvidenceItem::make("follow_by_crawler", "noindex and nofollow per search engine",
                                Role::measured, Origin::rawHTML,
                                Value::records({follow("googlebot", true, false),
                                                follow("bingbot", true, false)})),
             EvidenceItem::make("robots_meta_capped",
                                "Robots meta tags reached the per-page limit (served "
                                "or rendered HTML); later tags weren't read",
                                Role::measured, Origin::rawVsRendered, Value::boolean(true))}));

    // The bingbot prefix limits the header to one crawler, so Googlebot must not appear in the
    // evidence. The page is rendered to show that the statement's origin stays the HTTP header and
    // doesn't become the rendered HTML.
    const auto header =
        analyzer.checkNoindexCombination(testing::rendered(robotsPage({}, {"bingbot: noindex"})));
    ASSERT_EQ(codesOf(header), codeNames({IssueCode::pageNoindexFollow}));
    EXPECT_EQ(header[0].evidence->item("robots_statements")->origin, Origin::httpHeader);
    EXPECT_EQ(header[0].evidence->item("crawlers")->value, Value::textList({"bingbot"}));
}

TEST(PageAnalyzerDirectiveVariants, DirectiveInHTMLAndHeader) {
    // Kept in a variable because the end of the test runs it again with the flag off.
    const PageSnapshot noindex = robotsPage({tag("noindex")}, {"noindex"});
    const auto findings = analyzer.checkDirectiveInHTMLAndHeader(noindex);
    ASSERT_EQ(codesOf(findings), codeNames({IssueCode::robotsDirectiveInHTMLAndHeader}));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    EXPECT_EQ(findings[0].subject, "noindex");
    // The finding rests on the HTML and the header together, so it names neither version of the
    // page as its source.
    EXPECT_FALSE(findings[0].source);
    EXPECT_EQ(findings[0].detail,
              "noindex for Google and Bing is set in the HTML, <meta name=\"robots\" "
              "content=\"noindex\">, and in the HTTP header, X-Robots-Tag: noindex. Both apply; "
              "keeping one avoids drift.");
    // The two places are kept in separate items with their own origins. Each statement reaches
    // both crawlers here, so the overlap lists both.
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText(
            {EvidenceItem::make("directive", "Rule set in both places", Role::observed,
                                Origin::rawHTML, Value::text("noindex")),
             EvidenceItem::make("meta_statements", "Robots meta tags with the rule", Role::observed,
                                Origin::rawHTML,
                                Value::records({combination(std::nullopt, "noindex", "raw_html",
                                                            "noindex", "googlebot, bingbot")})),
             EvidenceItem::make(
                 "header_statements", "X-Robots-Tag headers with the rule", Role::observed,
                 Origin::httpHeader,
                 Value::records({combination(std::nullopt, "noindex", "http_header", "noindex",
                                             "googlebot, bingbot", "x_robots_tag")})),
             EvidenceItem::make("overlapping_crawlers", "Search engines both reach", Role::measured,
                                Origin::rawHTML, Value::textList({"googlebot", "bingbot"}))}));

    // noindex and nofollow in both places, for Googlebot only: two findings,
    // noindex first, each record naming the rules of its directive.
    const auto both = analyzer.checkDirectiveInHTMLAndHeader(testing::rendered(
        robotsPage({tag("none", "googlebot")}, {"googlebot: noindex, nofollow"})));
    // "none" in the tag stands for noindex and nofollow, so it overlaps with both rules of the
    // header and each rule gets its own finding. A mismatch stops the test, because both[1] is
    // read below.
    ASSERT_EQ(codesOf(both), codeNames({IssueCode::robotsDirectiveInHTMLAndHeader,
                                        IssueCode::robotsDirectiveInHTMLAndHeader}));
    EXPECT_TRUE(allMatchEvidenceCatalog(both));
    EXPECT_EQ(both[0].subject, "noindex");
    EXPECT_EQ(both[1].subject, "nofollow");
    EXPECT_EQ(both[1].detail,
              "nofollow for Google is set in the HTML, <meta name=\"googlebot\" content=\"none\">, "
              "and in the HTTP header, X-Robots-Tag: googlebot: noindex, nofollow. Both apply; "
              "keeping one avoids drift.");
    // The record's rule stays "none", the word that carries nofollow here, and isn't rewritten to
    // the directive. The origin is rendered_html because this page was rendered.
    EXPECT_EQ(
        both[1].evidence->item("meta_statements")->value,
        Value::records({combination("googlebot", "none", "rendered_html", "none", "googlebot")}));
    // text keeps the whole header value with its prefix, while rules is narrowed to nofollow, the
    // directive of this finding.
    EXPECT_EQ(
        both[1].evidence->item("header_statements")->value,
        Value::records({combination("googlebot", "googlebot: noindex, nofollow", "http_header",
                                    "nofollow", "googlebot", "x_robots_tag")}));

    // This page gave a finding above, so an empty result comes from the flag and not from the
    // page.
    EXPECT_TRUE(withoutVariants().checkDirectiveInHTMLAndHeader(noindex).empty());
    // A rule in the HTML alone isn't a duplicate, even with the flag on.
    EXPECT_TRUE(analyzer.checkDirectiveInHTMLAndHeader(robotsPage({tag("noindex")})).empty());
}

// The evidence items are agentNosnippetEvidence's, tested with it; these
// cases check the findings themselves.
TEST(PageAnalyzerDirectiveVariants, AgentNosnippet) {
    // The closing sentence for each agent. A remark on the served or rendered version goes before
    // it, so the rows append these strings last.
    const std::string google = " Google documents nosnippet as a control that limits what Search "
                               "shows from the page, including in its AI features.";
    const std::string apple = " Apple documents that Applebot then generates no description or "
                              "web answer for the page, and that Apple won't use the content as "
                              "context for AI-generated answers.";
    // One expected finding. The rows list them in the order the check returns them, Googlebot
    // before Applebot.
    struct Expected {
        std::string subject;
        std::string detail;
        std::optional<EvidenceSource> source;
    };
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<Expected> findings;
    };
    const std::string robotsTag = "<meta name=\"robots\" content=\"nosnippet\">";
    // The source is rawHTML for an unrendered HTML page and renderedHTML once the rendered page
    // has the tag, even if the served one has it too. It is empty for a header alone or a page
    // that isn't HTML. A noindex silences the agents it reaches: with one for Googlebot only
    // Applebot's finding is left, and a generic one in the served HTML silences both although the
    // rendered page no longer has it.
    const Case cases[] = {
        {"a robots tag reaches both agents",
         robotsPage({tag("nosnippet")}),
         {{"googlebot", robotsTag + " applies to Googlebot." + google, EvidenceSource::rawHTML},
          {"applebot", robotsTag + " applies to Applebot." + apple, EvidenceSource::rawHTML}}},
        {"Applebot's own tag",
         robotsPage({tag("nosnippet", "applebot")}),
         {{"applebot",
           "<meta name=\"applebot\" content=\"nosnippet\"> applies to Applebot." + apple,
           EvidenceSource::rawHTML}}},
        {"a header alone has no source",
         robotsPage({}, {"googlebot: nosnippet"}),
         {{"googlebot", "X-Robots-Tag: googlebot: nosnippet applies to Googlebot." + google,
           std::nullopt}}},
        {"a page that is not HTML",
         robotsPage({tag("nosnippet", "googlebot")}, {}, "text/plain"),
         {{"googlebot",
           "<meta name=\"googlebot\" content=\"nosnippet\"> applies to Googlebot." + google,
           std::nullopt}}},
        {"only the served HTML",
         renderedRobotsPage({tag("nosnippet", "googlebot")}, {}),
         {{"googlebot",
           "<meta name=\"googlebot\" content=\"nosnippet\"> applies to Googlebot. Only the served "
           "HTML says so; scripts remove it." +
               google,
           EvidenceSource::rawHTML}}},
        {"only the rendered page",
         renderedRobotsPage({}, {tag("nosnippet", "googlebot")}),
         {{"googlebot",
           "<meta name=\"googlebot\" content=\"nosnippet\"> applies to Googlebot. Only the "
           "rendered page says so." +
               google,
           EvidenceSource::renderedHTML}}},
        {"both versions",
         renderedRobotsPage({tag("nosnippet", "googlebot")}, {tag("nosnippet", "googlebot")}),
         {{"googlebot",
           "<meta name=\"googlebot\" content=\"nosnippet\"> applies to Googlebot." + google,
           EvidenceSource::renderedHTML}}},
        {"also noindex",
         robotsPage({tag("nosnippet"), tag("noindex", "googlebot")}),
         {{"applebot", robotsTag + " applies to Applebot." + apple, EvidenceSource::rawHTML}}},
        {"noindex in the served HTML only",
         renderedRobotsPage({tag("noindex")}, {tag("nosnippet")}),
         {}},
        {"nothing to say", robotsPage({tag("max-snippet: 20")}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer.checkAgentNosnippet(c.page);
        // Must hold before the loop, which indexes both lists by the same i.
        ASSERT_EQ(findings.size(), c.findings.size());
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].code, IssueCode::agentNosnippetLimitsAIAnswers);
            EXPECT_EQ(findings[i].url, "https://a.example/");
            EXPECT_EQ(findings[i].subject, c.findings[i].subject);
            EXPECT_EQ(findings[i].detail, c.findings[i].detail);
            EXPECT_EQ(findings[i].source, c.findings[i].source);
        }
        // The switch of the directive-variant checks does not apply here.
        EXPECT_EQ(withoutVariants().checkAgentNosnippet(c.page).size(), c.findings.size());
    }
}

} // namespace
} // namespace vantorel
