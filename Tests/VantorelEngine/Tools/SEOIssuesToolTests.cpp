/*
 * Tests the get_seo_issues tool on stored scans, and the finding objects the handler builds for
 * its answers. IssuesScan stores a scan with two pages in a tool fixture, and its issues method
 * adds the scan id and calls the tool. The tests first cover the request: refusals, filters and
 * paging by cursor. They then call the handler directly for a single finding, a capped list and
 * the codes of one URL. Site-wide findings are the recurring special case: they carry a URL but
 * are not treated as findings about that page.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Handler = VantorelToolHandler;
using testing::finding;

const std::string home = "https://example.com/";
// Redirects to home, so it is the page that is not indexable in the filter tests and the source of
// the "redirected" reason.
const std::string moved = "https://example.com/old";

// A home page and a page that redirects, with findings on both and one
// about the whole site.
struct IssuesScan {
    testing::ToolFixture fixture;
    ScanRecord scan;

    explicit IssuesScan(std::vector<Finding> findings = {
                            finding(IssueCode::titleMissing, home),
                            finding(IssueCode::h1Missing, moved),
                            finding(IssueCode::jsSiteReliesOnJavaScript, home),
                        }) {
        scan = fixture.storedScan({testing::htmlPage(home), testing::redirectedPage(moved, home)},
                                  findings);
    }

    JSONValue issues(JSONValue::Object arguments = {}) {
        arguments.emplace("scan_id", scan.id);
        return fixture.answer("get_seo_issues", std::move(arguments));
    }
};

// Keeps the order of the answer, so comparing the result also checks the sorting. It expects a
// successful answer: findings and code are dereferenced unchecked.
std::vector<std::string> codesOf(const JSONValue& answer) {
    std::vector<std::string> codes;
    for (const auto& finding : *answer["findings"]->arrayValue())
        codes.push_back(*finding["code"]->stringValue());
    return codes;
}

TEST(SEOIssuesTool, RefusesInTheOrderItChecks) {
    IssuesScan stored;
    auto& fixture = stored.fixture;
    const ScanRecord running = fixture.runningScan("https://running.test/");
    // The message for an unknown issue_code lists all known codes. Building that list from the
    // enum keeps the test valid when a code is added, as long as the message keeps the enum's
    // order.
    std::vector<std::string_view> codes;
    for (const auto code : allCases<IssueCode>())
        codes.push_back(rawValue(code));
    const std::string id = stored.scan.id;
    struct Row {
        JSONValue::Object arguments;
        std::string message;
    };
    // Rows with two bad arguments pin the order of the checks, since just the first one is
    // reported: severity before issue_code, and issue_code before category. A scan_id of blanks
    // counts as empty, while one of another type gets its own message. Names are matched with
    // case, so "High" and "SEO" are refused. The limit accepts 1 to 500, and the rows try the
    // nearest values outside, 0 and 501.
    const Row rows[] = {
        {{}, "scan_id must not be empty."},
        {{{"scan_id", " \n "}}, "scan_id must not be empty."},
        {{{"scan_id", 42}}, "scan_id must be a string."},
        // The scan is looked up before any filter is read.
        {{{"scan_id", "missing"}, {"severity", "bogus"}},
         "No scan with id missing. Call list_scans to find scan ids."},
        {{{"scan_id", running.id}, {"severity", "high"}},
         "Scan " + running.id + " is still running; its results are not available yet."},
        {{{"scan_id", id}, {"severity", "High"}, {"issue_code", "nope"}},
         "severity must be one of critical, high, warning, info."},
        {{{"scan_id", id}, {"issue_code", "Title_Missing"}, {"category", "SEO"}},
         "Unknown issue_code \"Title_Missing\". Known codes: " + joinedText(codes, ", ") + "."},
        {{{"scan_id", id}, {"category", "SEO"}},
         "Unknown category \"SEO\". Known categories: metadata, content, indexability, links, "
         "structured_data, urls, javascript, compatibility, agent_readiness."},
        {{{"scan_id", id}, {"url_contains", 5}}, "url_contains must be a string."},
        {{{"scan_id", id}, {"page_indexable", "true"}}, "page_indexable must be true or false."},
        {{{"scan_id", id}, {"page_indexing_status", "Noindex"}},
         "Unknown page_indexing_status \"Noindex\". Known values: blocked_by_robots_txt, "
         "no_response, redirect_error, page_with_redirect, server_error, unauthorized, forbidden, "
         "not_found, gone, rate_limited, other_client_error, noindex, soft_404, "
         "alternate_with_canonical, duplicate_without_canonical, no_exclusion_detected, "
         "not_evaluated."},
        {{{"scan_id", id}, {"limit", 0}}, "limit must be between 1 and 500."},
        {{{"scan_id", id}, {"limit", 501}}, "limit must be between 1 and 500."},
        {{{"scan_id", id}, {"limit", 2.5}}, "limit must be an integer."},
        {{{"scan_id", id}, {"cursor", "not base64!"}},
         "cursor is invalid. Use next_cursor from the previous response, or omit it to start "
         "over."},
        {{{"scan_id", id}, {"cursor", "eDox"}},
         "cursor is invalid. Use next_cursor from the previous response, or omit it to start "
         "over."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(JSONValue(row.arguments).jsonText());
        EXPECT_EQ(fixture.errorText("get_seo_issues", row.arguments), row.message);
    }
}

TEST(SEOIssuesTool, FiltersAsTheStoreDoes) {
    IssuesScan stored;
    struct Row {
        JSONValue::Object filter;
        std::vector<std::string> codes;
    };
    // Blanks around a severity are trimmed before it is matched, but url_contains respects case,
    // so "/OLD" finds nothing. Several filters must all hold: the critical finding is on the
    // indexable home page, so asking for critical on pages that are not indexable gives an empty
    // list.
    const Row rows[] = {
        // In report order, as the store keeps them.
        {{}, {"title_missing", "js_site_relies_on_javascript", "h1_missing"}},
        {{{"severity", " critical \n"}}, {"title_missing"}},
        {{{"issue_code", "h1_missing"}}, {"h1_missing"}},
        {{{"category", "javascript"}}, {"js_site_relies_on_javascript"}},
        {{{"url_contains", "/old"}}, {"h1_missing"}},
        {{{"url_contains", "/OLD"}}, {}},
        // Site-wide findings have no page to be indexable or not.
        {{{"page_indexable", true}}, {"title_missing"}},
        {{{"page_indexable", false}}, {"h1_missing"}},
        {{{"page_indexing_status", "page_with_redirect"}}, {"h1_missing"}},
        {{{"severity", "critical"}, {"page_indexable", false}}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(JSONValue(row.filter).jsonText());
        const JSONValue answer = stored.issues(row.filter);
        EXPECT_EQ(codesOf(answer), row.codes);
        // The total matches the list length here because so few findings fit in one answer; with
        // paging it is larger than a single page.
        EXPECT_EQ(*answer["total"], JSONValue(static_cast<std::int64_t>(row.codes.size())));
        EXPECT_EQ(*answer["scan_id"], JSONValue(stored.scan.id));
    }
    // A valid code without findings is not an error: the answer keeps its four keys, with an empty
    // list and no cursor.
    const JSONValue none = stored.issues({{"issue_code", "canonical_missing"}});
    EXPECT_EQ(none, JSONValue::object({{"scan_id", stored.scan.id},
                                       {"total", 0},
                                       {"findings", JSONValue::Array{}},
                                       {"next_cursor", nullptr}}));
}

TEST(SEOIssuesTool, PagesThroughEveryMatchWithTheCursor) {
    std::vector<Finding> many;
    // Each finding gets its own subject, so the set below can show that no finding is skipped or
    // returned twice.
    for (int i = 0; i < 250; ++i)
        many.push_back(finding(IssueCode::imageAltMissing, home, "image-" + Text::integerText(i)));
    // Must be filtered out on each call: the total has to be 250, not 251.
    many.push_back(finding(IssueCode::titleMissing, home));
    IssuesScan stored(many);

    std::vector<std::size_t> sizes;
    std::set<std::string> subjects;
    // A whole number written as a double is accepted as a limit, while 2.5 is refused above.
    JSONValue::Object arguments{{"issue_code", "image_alt_missing"}, {"limit", 100.0}};
    for (int call = 0; call < 3; ++call) {
        const JSONValue answer = stored.issues(arguments);
        // The total counts all matches, not those left after the cursor, so it stays the same from
        // call to call.
        EXPECT_EQ(*answer["total"], JSONValue(250));
        sizes.push_back(answer["findings"]->arrayValue()->size());
        for (const auto& finding : *answer["findings"]->arrayValue())
            subjects.insert(*finding["subject"]->stringValue());
        if (call < 2) {
            ASSERT_TRUE(answer["next_cursor"]->stringValue());
            // The filter and limit are sent again along with the cursor, so each call asks for the
            // next part of the same result.
            arguments["cursor"] = *answer["next_cursor"];
        } else {
            // The third call returns the last 50, and a null cursor tells the caller to stop.
            EXPECT_EQ(*answer["next_cursor"], JSONValue(nullptr));
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
    // Three pages could have the right sizes and still overlap; 250 different subjects rule that
    // out.
    EXPECT_EQ(subjects.size(), 250u);
    EXPECT_EQ(stored.issues({{"limit", 3.0}})["findings"]->arrayValue()->size(), 3u);
}

TEST(FindingObject, DescribesTheFindingFromTheCatalogAndItsPage) {
    EvidenceItem item = EvidenceItem::make("title_length", "Title length", EvidenceRole::measured,
                                           EvidenceOrigin::renderedHTML, EvidenceValue::integer(72),
                                           EvidenceUnit::characters);
    // A stored severity that differs from the catalog's default stays.
    Finding titleTooLong{IssueCode::titleTooLong,
                         Severity::info,
                         moved,
                         "title",
                         "The title has 72 characters.",
                         EvidenceSource::renderedHTML,
                         FindingEvidence{{item}}};
    // Title, explanation and remediation are expected from the catalog, so rewording them there
    // does not break this test. Severity and detail come from the finding itself.
    const auto& described = descriptor(IssueCode::titleTooLong);
    const PageIndexability redirected =
        PageIndexability::forPage(testing::redirectedPage(moved, home));
    // The evidence is compared with its own JSON text decoded again, so it must be nested as an
    // object and not passed on as a string.
    EXPECT_EQ(Handler::findingJSON(titleTooLong, redirected),
              JSONValue::object({
                  {"code", "title_too_long"},
                  {"severity", "info"},
                  {"category", "metadata"},
                  {"title", described.title},
                  {"url", moved},
                  {"subject", "title"},
                  {"detail", "The title has 72 characters."},
                  {"explanation", described.explanation},
                  {"remediation", described.remediation},
                  {"source", "rendered_html"},
                  {"agent_relevant", false},
                  {"page_indexable", false},
                  {"page_indexability_reasons", JSONValue::array({"redirected"})},
                  {"evidence", *JSONValue::decode(FindingEvidence{{item}}.jsonText())},
              }));
    // The comparison above would also hold if the evidence were written without its items, so they
    // are counted here.
    EXPECT_EQ((*Handler::findingJSON(titleTooLong, redirected)["evidence"])["items"]
                  ->arrayValue()
                  ->size(),
              1u);

    // Without an indexability there is nothing to say about the page, so both page fields are
    // null, even though the finding has a URL.
    const JSONValue plain =
        Handler::findingJSON(finding(IssueCode::jsSiteReliesOnJavaScript, home), std::nullopt);
    EXPECT_EQ(*plain["agent_relevant"], JSONValue(true));
    EXPECT_EQ(*plain["category"], JSONValue("javascript"));
    for (const char* absent : {"source", "evidence", "page_indexable", "page_indexability_reasons"})
        EXPECT_EQ(*plain[absent], JSONValue(nullptr)) << absent;
    // The same 14 keys as in the full object above: a missing value turns to null and its key
    // stays.
    EXPECT_EQ(testing::keysOf(plain).size(), 14u);
}

TEST(FindingObject, ListsAreCutAtOneHundredWithPagesFromTheMap) {
    std::vector<Finding> findings;
    // Even numbers go to home and odd ones to moved, so the order shows which entry is which after
    // the cut.
    for (int i = 0; i < 150; ++i)
        findings.push_back(finding(IssueCode::h1Missing, i % 2 ? moved : home));
    // Put in front, it makes 151 findings and shifts the rest by one: index 1 is on home, index 2
    // on moved.
    findings.insert(findings.begin(), finding(IssueCode::siteDNSFailure, moved));
    // Holds moved but not home. The site-wide finding is also on moved, so its null below comes
    // from its code and not from a failed lookup.
    const Handler::IndexabilityByURL pages{
        {moved, PageIndexability::withReasons({PageIndexability::Reason::redirected})}};
    const JSONValue list = Handler::findingListJSON(findings, pages);
    // The checks below index into the list, so a wrong size ends the test here.
    ASSERT_EQ(list.arrayValue()->size(), 100u);
    // A site-wide code gets no page; a URL the map lacks neither.
    EXPECT_EQ(*list.arrayValue()->at(0)["page_indexable"], JSONValue(nullptr));
    EXPECT_EQ(*list.arrayValue()->at(1)["page_indexable"], JSONValue(nullptr));
    EXPECT_EQ(*list.arrayValue()->at(2)["page_indexable"], JSONValue(false));
    EXPECT_EQ(Handler::findingListJSON({}, pages), JSONValue(JSONValue::Array{}));
}

TEST(FindingObject, CodesOfAURLLeaveSiteWideCodesOut) {
    const std::vector<Finding> findings{
        finding(IssueCode::titleMissing, home),
        finding(IssueCode::siteNetworkErrors, home),
        finding(IssueCode::h1Missing, home + "x"),
        finding(IssueCode::titleMissing, home, "again"),
    };
    // Of the four findings, the network one is site-wide and the h1 one is on another URL. The two
    // for a missing title differ in subject but give one code in the set.
    EXPECT_EQ(Handler::findingCodes(home, findings), std::set<IssueCode>{IssueCode::titleMissing});
}

} // namespace
} // namespace vantorel
