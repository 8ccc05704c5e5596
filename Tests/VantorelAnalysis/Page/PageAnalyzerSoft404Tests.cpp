/*
 * Checks two page analyses on hand-built PageSnapshot values: whether a page that answers HTTP 200
 * is really a not-found page, and whether email addresses stay encoded behind Cloudflare's
 * protection. The tests start from a fixture page, set the fields that matter, call checkSoft404
 * or checkEmailProtection, and compare the finding's wording, source and evidence. Served and
 * rendered pages follow different rules, so passing a page through rendered() changes both which
 * signals can fire and which origin the evidence carries. Soft 404 checks also take the site's
 * recorded answers to made-up URLs as a second input.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/VantorelAnalysis/Page/PageCheckTesting.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::evidenceKeys;
using testing::expectSingleFinding;
using testing::htmlPage;
using testing::itemsText;
using testing::redirectedPage;
using testing::rendered;

// The 120 characters of text sit between the two limits: under 1500, so a not-found title or H1
// counts, and over 20, so the page isn't empty even when rendered. With a neutral heading as well,
// a test can raise one signal by changing one field.
PageSnapshot shortPage(std::string title) {
    PageSnapshot page = htmlPage("https://a.example/gone");
    page.title = std::move(title);
    page.textLength = 120;
    page.headings = {{1, "Welcome"}};
    return page;
}

// Stands for the site's answer to a made-up URL. Its contentHash must equal the page's for
// matches_missing_page_response, so pages meant to match set their hash to "same" too.
const MissingPageTemplate probeTemplate{.origin = "https://a.example/",
                                        .probeURL = "https://a.example/vantorel-probe-1",
                                        .statusCode = 200,
                                        .contentHash = "same"};

TEST(PageAnalyzerSoft404, TheDetailNamesEachSignal) {
    // A case without a detail expects no finding at all.
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<MissingPageTemplate> templates;
        std::optional<std::string> detail;
    };
    // The title is harmless here, so the H1 alone has to raise the finding.
    PageSnapshot heading = shortPage("Shop");
    heading.headings = {{1, "Oops! Page not found"}};
    // 4000 characters is over the 1500 limit for titles and headings, which leaves the hash match
    // to carry the finding. The same page appears again without templates, where the hash has
    // nothing to match and no finding may come out.
    PageSnapshot matching = htmlPage("https://a.example/gone");
    matching.textLength = 4000;
    matching.contentHash = "same";
    // The 20-character limit is for rendered pages without images, so this page needs rendered()
    // as well as its 3 characters.
    PageSnapshot empty = rendered(htmlPage("https://a.example/app"));
    empty.textLength = 3;
    const std::vector<Case> cases{
        {"an error title",
         shortPage("Page not found"),
         {},
         "Answers HTTP 200, but the title \"Page not found\" is a not-found message "
         "(error_title)."},
        {"through a redirect",
         [] {
             // 10 characters is under the empty-page limit too, but rendered() isn't applied here,
             // so the expected detail names error_title and not empty_rendered_page.
             PageSnapshot p = redirectedPage("https://a.example/old", "https://a.example/gone");
             p.title = "Page not found";
             p.textLength = 10;
             return p;
         }(),
         {},
         "Answers HTTP 200 after redirecting to https://a.example/gone, but the title \"Page "
         "not found\" is a not-found message (error_title)."},
        {"an error heading",
         heading,
         {},
         "Answers HTTP 200, but the H1 \"Oops! Page not found\" is a not-found message "
         "(error_heading)."},
        {"an empty rendered page",
         empty,
         {},
         "Answers HTTP 200, but after rendering it has 3 characters of visible text and no "
         "images (empty_rendered_page)."},
        {"a made-up URL's answer",
         matching,
         {probeTemplate},
         "Answers HTTP 200, but its visible text is identical to the site's response to the "
         "made-up URL https://a.example/vantorel-probe-1 (HTTP 200) "
         "(matches_missing_page_response)."},
        {"the same without templates", matching, {}, std::nullopt},
        {"an ordinary page", shortPage("Our prices"), {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // checkSoft404 returns at most one finding, while expectSingleFinding takes a list; an
        // empty list stands for "no finding".
        std::vector<Finding> findings;
        if (auto finding = PageAnalyzer().checkSoft404(c.page, c.templates))
            findings.push_back(*finding);
        expectSingleFinding(findings, IssueCode::soft404, c.detail);
    }
}

TEST(PageAnalyzerSoft404, EvidenceShowsTheSignalsAndTheFixedLimits) {
    PageSnapshot page = shortPage(std::string(130, 'x'));
    // The title is 17 + 113 = 130 characters long. The detail is expected to quote 17 + 102 = 119
    // of them plus an ellipsis, 120 in all, while the title evidence item keeps the full text.
    page.title = "Page not found | " + std::string(113, 'x');
    page.headings = {{1, "Error 404"}};
    // Matches probeTemplate, so this page raises three signals at once: title, H1 and hash.
    page.contentHash = "same";
    const auto finding = PageAnalyzer().checkSoft404(page, {probeTemplate});
    // The lines below dereference the optional, so the test has to stop here if there is no
    // finding.
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->source, EvidenceSource::rawHTML);
    EXPECT_NE(finding->detail.find("\"Page not found | " + std::string(102, 'x') + "\u2026\""),
              std::string::npos)
        << finding->detail;
    // Both limits are listed although the page isn't rendered and the empty-page signal didn't
    // fire, so a reader can see what the 120 characters were measured against. The two
    // matched_probe items come from the template, not from the page.
    EXPECT_EQ(
        itemsText(finding->evidence->items),
        itemsText({
            EvidenceItem::make("signals", "Signals", EvidenceRole::observed,
                               EvidenceOrigin::rawHTML,
                               EvidenceValue::textList({"error_title", "error_heading",
                                                        "matches_missing_page_response"})),
            EvidenceItem::make("title", "Title", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::text(*page.title)),
            EvidenceItem::make("h1", "<h1>", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::text("Error 404")),
            EvidenceItem::make("text_length", "Visible text", EvidenceRole::measured,
                               EvidenceOrigin::rawHTML, EvidenceValue::integer(120),
                               EvidenceUnit::characters),
            EvidenceItem::make("matched_probe_url", "Made-up URL with the same response",
                               EvidenceRole::reference, EvidenceOrigin::missingPageProbe,
                               EvidenceValue::url("https://a.example/vantorel-probe-1")),
            EvidenceItem::make("matched_probe_status_code", "Its HTTP status",
                               EvidenceRole::reference, EvidenceOrigin::missingPageProbe,
                               EvidenceValue::integer(200)),
            EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed,
                               EvidenceOrigin::httpResponse, EvidenceValue::integer(200)),
            EvidenceItem::make("message_text_limit",
                               "Visible text below which a not-found title or <h1> counts",
                               EvidenceRole::threshold, EvidenceOrigin::configuration,
                               EvidenceValue::integer(1500), EvidenceUnit::characters),
            EvidenceItem::make("empty_text_limit",
                               "Visible text below which a rendered page without images is empty",
                               EvidenceRole::threshold, EvidenceOrigin::configuration,
                               EvidenceValue::integer(20), EvidenceUnit::characters),
        }));
}

TEST(PageAnalyzerSoft404, ARenderedPageCarriesTheRenderedSource) {
    PageSnapshot page = rendered(shortPage("Page not found"));
    const auto finding = PageAnalyzer().checkSoft404(page, {});
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->source, EvidenceSource::renderedHTML);
    // Compared with the previous test, the h1 key is gone although the page still has its
    // "Welcome" heading: a heading that isn't a signal isn't evidence. The matched_probe keys are
    // gone because no template was passed.
    EXPECT_EQ(evidenceKeys(*finding),
              (std::vector<std::string>{"signals", "title", "text_length", "status_code",
                                        "message_text_limit", "empty_text_limit"}));
    EXPECT_TRUE(testing::matchesEvidenceCatalog(*finding));
}

// The markup's values are, in order, the number of protected links, the number of encoded
// addresses, and whether the decode script is loaded.
PageSnapshot protectedPage(EmailProtectionMarkup markup, bool wasRendered) {
    PageSnapshot page = htmlPage("https://a.example/contact");
    page.emailProtection = markup;
    return wasRendered ? rendered(page) : page;
}

TEST(PageAnalyzerSoft404, EmailProtectionIsReportedWhenAddressesStayEncoded) {
    struct Case {
        const char* name;
        EmailProtectionMarkup markup;
        bool wasRendered;
        std::optional<std::string> detail;
    };
    // For served HTML the script flag decides: {2, 0, true} gives nothing, since the script may
    // still decode the links. After rendering, the flag no longer matters: whatever is still
    // encoded is reported, with the script ({1, 3, true}) or without it ({0, 2, false}). Zero
    // counts give no finding in either state. The details also pin singular and plural wording and
    // leave out a count of zero.
    const std::vector<Case> cases{
        {"served, no decode script",
         {2, 0, false},
         false,
         "The served HTML has 2 protected email links but doesn't load Cloudflare's "
         "email-decode script, so the addresses can't be decoded."},
        {"served, one of each",
         {1, 1, false},
         false,
         "The served HTML has 1 protected email link and 1 encoded address but doesn't load "
         "Cloudflare's email-decode script, so the addresses can't be decoded."},
        {"served with the decode script", {2, 0, true}, false, std::nullopt},
        {"rendered, still encoded",
         {1, 3, true},
         true,
         "After JavaScript ran, 1 protected email link and 3 encoded addresses were still "
         "encoded, so visitors see \"[email protected]\" instead of the address."},
        {"rendered without the script",
         {0, 2, false},
         true,
         "After JavaScript ran, 2 encoded addresses were still encoded, so visitors see "
         "\"[email protected]\" instead of the address."},
        {"only the decode script", {0, 0, true}, true, std::nullopt},
        {"nothing encoded, no script", {0, 0, false}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSingleFinding(
            PageAnalyzer().checkEmailProtection(protectedPage(c.markup, c.wasRendered)),
            IssueCode::emailObfuscationNotDecoded, c.detail);
    }
    // A page on which the test sets no protection markup must give nothing either.
    EXPECT_TRUE(PageAnalyzer().checkEmailProtection(htmlPage("https://a.example/")).empty());
}

TEST(PageAnalyzerSoft404, EmailProtectionEvidenceCountsTheMarkup) {
    const auto findings = PageAnalyzer().checkEmailProtection(protectedPage({1, 3, true}, true));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    // The decode script shows as loaded and the finding is still raised, because the page is
    // rendered and 1 link and 3 addresses remain encoded.
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("protected_links", "Links to Cloudflare's email-protection endpoint",
                               EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                               EvidenceValue::integer(1), EvidenceUnit::items),
            EvidenceItem::make("encoded_elements", "Encoded addresses (data-cfemail)",
                               EvidenceRole::measured, EvidenceOrigin::renderedHTML,
                               EvidenceValue::integer(3), EvidenceUnit::items),
            EvidenceItem::make("decode_script_present", "Cloudflare's email-decode script loaded",
                               EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                               EvidenceValue::boolean(true)),
        }));
    // The same check on served HTML must switch both the finding's source and the origin of its
    // items to rawHTML.
    const auto served = PageAnalyzer().checkEmailProtection(protectedPage({2, 0, false}, false));
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].source, EvidenceSource::rawHTML);
    EXPECT_EQ(testing::evidenceItem(served[0], "decode_script_present").origin,
              EvidenceOrigin::rawHTML);
}

} // namespace
} // namespace vantorel
