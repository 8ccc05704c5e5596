/*
 * Checks how pageDetailSections turns a page snapshot into the titled sections of a detail screen,
 * down to labels, order and exact wording. A test starts from a small baseline page, changes the
 * fields it cares about, and passes it through one wrapper that fixes the clock and the locale.
 * Lookup helpers then find a section by title and a row by label, so most checks compare plain
 * strings or lists of labels. Tables of cases run in loops under a scoped trace, which names the
 * failing case.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/PageDetailSections.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Rows = std::vector<FactRowContent>;

// Built on the first call and then shared by the tests. The expected strings depend on this
// locale: 1500 links must read "1,500", with a comma as the grouping mark.
const LocaleServices& enUS() {
    static const LocaleServices locale("en_US");
    return locale;
}

// A fixed moment, 24 * 365 * 50 = 438,000 hours after a default-constructed Date, so results don't
// depend on the day the tests run.
const Date now = Date{} + std::chrono::hours(24 * 365 * 50);

// The final URL equals the requested one and no optional extras are set, so tests can count on the
// shortest row lists. A test that expects one more row has to set the field behind it.
PageSnapshot htmlPage() {
    PageSnapshot page{.url = "https://a.test/p",
                      .finalURL = "https://a.test/p",
                      .statusCode = 200,
                      .contentType = "text/html"};
    page.title = "Home";
    return page;
}

// An engaged raw record, even an empty one, is what makes an HTML page count as rendered. The
// title "Home" stays on the page itself, so the served side has no title until a test sets one.
PageSnapshot renderedPage() {
    PageSnapshot page = htmlPage();
    page.raw = PageSnapshot::RawHTML{};
    return page;
}

// Returns a fresh vector by value. Name the result before keeping a pointer into it past the end
// of the statement.
std::vector<PageDetailSection> sections(const PageSnapshot& page,
                                        const std::vector<Finding>& findings = {},
                                        const CrawlFacts* facts = nullptr,
                                        const std::optional<PageIndexingStatus>& status = {}) {
    return pageDetailSections(page, findings, facts, status, now, enUS());
}

std::vector<std::string> titles(const std::vector<PageDetailSection>& all) {
    std::vector<std::string> result;
    for (const PageDetailSection& section : all)
        result.push_back(section.title);
    return result;
}

// The pointer refers to an element of the given vector and is null when no title matches. Calling
// it on a temporary works only within the same full expression, as in the checks that read content
// straight away.
const PageDetailSection* section(const std::vector<PageDetailSection>& all,
                                 std::string_view title) {
    for (const PageDetailSection& s : all)
        if (s.title == title)
            return &s;
    return nullptr;
}

// Copies the rows out, so the result may outlive the sections. A missing section or another kind
// of content records a failure and yields an empty list. ADD_FAILURE is used because the ASSERT
// macros can't return from a function with a non-void result.
Rows rowsOf(const std::vector<PageDetailSection>& all, std::string_view title) {
    const PageDetailSection* s = section(all, title);
    if (s == nullptr) {
        ADD_FAILURE() << "no section " << title;
        return {};
    }
    const auto* rows = std::get_if<Rows>(&s->content);
    if (rows == nullptr) {
        ADD_FAILURE() << "section " << title << " holds no fact rows";
        return {};
    }
    return *rows;
}

std::vector<std::string> labels(const Rows& rows) {
    std::vector<std::string> result;
    for (const FactRowContent& row : rows)
        result.push_back(row.label);
    return result;
}

// Gives the first match only, so for a repeated label such as "Redirect" the later rows are out of
// reach. No row gives nullopt, which stays distinct from a row whose value is empty.
std::optional<std::string> value(const Rows& rows, std::string_view label) {
    for (const FactRowContent& row : rows)
        if (row.label == label)
            return row.value;
    return std::nullopt;
}

// The content type must match one of two lower-case strings exactly. A charset parameter, capitals
// or a leading space all reduce the page to the two bare sections, and a raw record doesn't change
// that.
TEST(PageDetailSections, SectionsByContentTypeAndRendering) {
    struct Case {
        std::optional<std::string> contentType;
        bool rendered;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> bare{"Response", "Issues on this page"};
    const std::vector<std::string> plainHTML{"Response", "Metadata", "Headings", "Content",
                                             "Issues on this page"};
    const std::vector<std::string> renderedHTML{"Response", "Metadata (rendered)",
                                                "Headings", "Served HTML vs. rendered",
                                                "Content",  "Issues on this page"};
    const std::vector<Case> cases{
        {"text/html", false, plainHTML},
        {"application/xhtml+xml", false, plainHTML},
        {"text/html", true, renderedHTML},
        {"application/xhtml+xml", true, renderedHTML},
        {std::nullopt, false, bare},
        {std::nullopt, true, bare},
        {"text/html; charset=utf-8", false, bare},
        {"TEXT/HTML", false, bare},
        {" text/html", true, bare},
        {"application/pdf", false, bare},
        {"text/plain", true, bare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType.value_or("(none)") + (c.rendered ? " rendered" : ""));
        PageSnapshot page = c.rendered ? renderedPage() : htmlPage();
        // Replaces the baseline type after the page is built, so the same two builders also serve
        // the cases that aren't HTML.
        page.contentType = c.contentType;
        EXPECT_EQ(titles(sections(page)), c.expected);
    }
}

TEST(PageDetailSections, ResponseRowsAndTheirConditions) {
    const PageSnapshot minimal = htmlPage();
    // A response always has a Content-Signal and AI-answers reading.
    EXPECT_EQ(labels(rowsOf(sections(minimal), "Response")),
              (std::vector<std::string>{"Status", "Indexability", "Content type", "Content-Signal",
                                        "AI answers"}));

    PageSnapshot full = htmlPage();
    // Differing from the requested URL is what brings in the "Final URL" row; the minimal page
    // above has equal URLs and no such row.
    full.finalURL = "https://a.test/q";
    full.redirects = {
        RedirectHop{.url = "https://a.test/p", .statusCode = 301, .target = "https://a.test/q"}};
    full.fetchError = "The body was cut short.";
    full.renderError = "Rendering timed out.";
    full.truncated = std::vector<Truncation>{Truncation::links, Truncation::jsonLD,
                                             Truncation::httpSubresources};
    full.retryAfter = "120";
    // The status is not 0, so the fetch error set above appears as a "Note" row.
    full.statusCode = 503;
    PageIndexingStatus status;
    const auto all = sections(full, {}, nullptr, status);
    const Rows rows = rowsOf(all, "Response");

    std::vector<std::string> expected{"Status", "Retry", "Final URL", "Indexability",
                                      "Page indexing"};
    // The number of "Redirect" rows comes from the page's own detail lines, so this test checks
    // their place in the order without fixing how many lines one hop produces.
    for (std::size_t i = 0; i < full.redirectDetailLines().size(); ++i)
        expected.push_back("Redirect");
    for (const char* label : {"Content type", "Content-Signal", "AI answers", "Note",
                              "JavaScript rendering", "Cut short"})
        expected.push_back(label);
    EXPECT_EQ(labels(rows), expected);

    EXPECT_EQ(value(rows, "Status"), full.statusSummary());
    EXPECT_EQ(value(rows, "Final URL"), "https://a.test/q");
    EXPECT_EQ(value(rows, "Note"), "The body was cut short.");
    // Truncation kinds appear under their identifier spelling, joined by commas in the order they
    // were given.
    EXPECT_EQ(value(rows, "Cut short"), "links, json_ld, http_subresources");
    EXPECT_EQ(value(rows, "Page indexing"), status.summary());
    // The helper value() returns a row's text only, so reading the help text needs the row itself.
    const auto indexing = std::find_if(rows.begin(), rows.end(), [](const FactRowContent& r) {
        return r.label == "Page indexing";
    });
    EXPECT_EQ(indexing->help, std::string(PageIndexingStatus::explanation));
    for (const FactRowContent& row : rows)
        if (row.label != "Page indexing") {
            SCOPED_TRACE(row.label);
            EXPECT_FALSE(row.help);
        }
}

// A note needs both a nonzero status and an error. With status 0 the error text gets no "Note"
// row, and a 200 without an error has nothing to show.
TEST(PageDetailSections, FetchErrorNoteOnlyBesideAStatus) {
    struct Case {
        std::int64_t status;
        std::optional<std::string> fetchError;
        bool note;
    };
    for (const Case& c : std::vector<Case>{{0, "Connection refused.", false},
                                           {200, "Connection reset.", true},
                                           {200, std::nullopt, false},
                                           {0, std::nullopt, false}}) {
        SCOPED_TRACE(Text::integerText(c.status) + " " + c.fetchError.value_or("-"));
        PageSnapshot page = htmlPage();
        page.statusCode = c.status;
        page.fetchError = c.fetchError;
        EXPECT_EQ(value(rowsOf(sections(page), "Response"), "Note").has_value(), c.note);
    }
}

TEST(PageDetailSections, RowsThatNeedCrawlFacts) {
    const PageSnapshot page = htmlPage();
    const CrawlFacts facts;
    // The cast gives both list elements the same type; a bare nullptr beside &facts would leave
    // the element type of the braced list impossible to deduce.
    for (const CrawlFacts* given : {static_cast<const CrawlFacts*>(nullptr), &facts}) {
        SCOPED_TRACE(given ? "with facts" : "without facts");
        const Rows rows = rowsOf(sections(page, {}, given), "Response");
        // Neither the robots.txt explanations nor the agent summary exists
        // without a parsed robots.txt covering the page.
        EXPECT_FALSE(value(rows, "robots.txt"));
        EXPECT_FALSE(value(rows, "AI agents"));
    }
}

// Lengths count characters as a reader sees them, not code points or bytes: a pair of regional
// indicators is 1, and "Cafe" plus a combining accent is five code points but 4 characters. Tags
// count literally, so "<b>x</b>" is 3 + 1 + 4 = 8. An empty text shows a length of 0, while an
// absent one reads "Missing".
TEST(PageDetailSections, TitleAndDescriptionLengthsInCharacters) {
    struct Case {
        std::optional<std::string> text;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Home", "Home (4 characters)"},
        {"", " (0 characters)"},
        {std::nullopt, "Missing"},
        {"\U0001F1E9\U0001F1EA", "\U0001F1E9\U0001F1EA (1 character)"},
        {"Cafe\u0301", "Cafe\u0301 (4 characters)"},
        {"<b>x</b>", "<b>x</b> (8 characters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PageSnapshot page = htmlPage();
        page.title = c.text;
        page.metaDescription = c.text;
        const Rows rows = rowsOf(sections(page), "Metadata");
        EXPECT_EQ(value(rows, "Title"), c.expected);
        EXPECT_EQ(value(rows, "Description"), c.expected);
    }
}

TEST(PageDetailSections, MetadataRows) {
    PageSnapshot page = htmlPage();
    // Open Graph and JSON-LD keep their rows and say "None" when empty, whereas hreflang has no
    // row at all until there is an alternate.
    const Rows minimal = rowsOf(sections(page), "Metadata");
    EXPECT_EQ(labels(minimal), (std::vector<std::string>{"Title", "Description", "Canonical",
                                                         "Robots", "Open Graph", "JSON-LD"}));
    EXPECT_EQ(value(minimal, "Open Graph"), "None");
    EXPECT_EQ(value(minimal, "JSON-LD"), "None");
    // The expected text comes from the model's own function, so this check covers what the row
    // passes on and leaves the wording to that function.
    EXPECT_EQ(value(minimal, "Canonical"),
              CanonicalLink::evidenceText(page.canonicalLinkElements(), {}));
    EXPECT_EQ(value(minimal, "Robots"), page.robotsDirectives().displayText());

    page.hreflang = {HreflangAlternate{.lang = "de", .href = "https://a.test/de"},
                     HreflangAlternate{.lang = "x-default", .href = "https://a.test/"}};
    // Code-point order: upper case before lower case.
    page.openGraph = {{"og:title", "T"}, {"og:Type", "website"}, {"og:image", "/i.png"}};
    const Rows rich = rowsOf(sections(page), "Metadata");
    EXPECT_EQ(labels(rich), (std::vector<std::string>{"Title", "Description", "Canonical", "Robots",
                                                      "hreflang", "Open Graph", "JSON-LD"}));
    EXPECT_EQ(value(rich, "hreflang"), "de: https://a.test/de\nx-default: https://a.test/");
    // Only the property names are listed, sorted; their values don't appear.
    EXPECT_EQ(value(rich, "Open Graph"), "og:Type, og:image, og:title");
}

TEST(PageDetailSections, JSONLDBlockCounts) {
    struct Case {
        std::size_t blocks;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{0, "None"}, {1, "1 block"}, {3, "3 blocks"}}) {
        SCOPED_TRACE(c.expected);
        PageSnapshot page = htmlPage();
        page.jsonLD.assign(c.blocks, "{}");
        EXPECT_EQ(value(rowsOf(sections(page), "Metadata"), "JSON-LD"), c.expected);
    }
}

TEST(PageDetailSections, HeadingsCappedIndentedByLevel) {
    PageSnapshot page = htmlPage();
    // With no headings the content is a different variant alternative, a secondary text, and not
    // an empty list of lines.
    EXPECT_EQ(section(sections(page), "Headings")->content,
              PageDetailSection::Content(SecondaryText{"No headings"}));

    // Levels cycle from 1 to 6, and 45 headings are enough to pass the cap of 40.
    for (int i = 0; i < 45; ++i)
        page.headings.push_back({.level = i % 6 + 1, .text = "Heading " + Text::integerText(i)});
    const auto shown = sections(page);
    const auto* lines = std::get_if<std::vector<HeadingLine>>(&section(shown, "Headings")->content);
    ASSERT_NE(lines, nullptr);
    // Fatal on purpose, since the checks below index into the list.
    ASSERT_EQ(lines->size(), 40u);
    EXPECT_EQ((*lines)[0], (HeadingLine{"H1  Heading 0", 0}));
    // The indent grows by 10 per level below the first: level 3 gives (3 - 1) * 10 = 20, and level
    // 6 gives 50.
    EXPECT_EQ((*lines)[2], (HeadingLine{"H3  Heading 2", 20}));
    EXPECT_EQ((*lines)[5], (HeadingLine{"H6  Heading 5", 50}));
    // The cap keeps the first 40 in page order. The last one kept has i = 39, and 39 % 6 + 1 = 4
    // makes it an H4.
    EXPECT_EQ(lines->back().text, "H4  Heading 39");
}

TEST(PageDetailSections, ServedVersusRendered) {
    PageSnapshot page = renderedPage();
    page.raw->robotsMeta = {"noindex"};
    page.raw->textLength = 12345;
    page.textLength = 2000000;
    page.raw->jsonLD = {"{}", "{}"};
    page.jsonLD = {"{}"};
    // The first level 1 heading is the one reported, so neither the earlier level 2 heading nor
    // the second H1 may appear.
    page.raw->headings = {{.level = 2, .text = "Sub"},
                          {.level = 1, .text = "Served H1"},
                          {.level = 1, .text = "Second"}};
    page.links = {
        {.href = "https://a.test/1", .source = LinkSource::both},
        {.href = "https://a.test/2", .source = LinkSource::both},
        {.href = "https://a.test/3", .source = LinkSource::rendered},
        {.href = "https://a.test/4", .source = LinkSource::raw},
        {.href = "https://a.test/5"}, // no recorded source: counted in none
    };
    Rows rows = rowsOf(sections(page), "Served HTML vs. rendered");
    EXPECT_EQ(labels(rows),
              (std::vector<std::string>{"Title in served HTML", "Canonical in served HTML",
                                        "H1 in served HTML", "noindex", "Visible text", "Links",
                                        "JSON-LD"}));
    // The rendered title is "Home", but this row reads the raw record, where no title has been
    // set.
    EXPECT_EQ(value(rows, "Title in served HTML"), "Missing");
    EXPECT_EQ(value(rows, "H1 in served HTML"), "Served H1");
    EXPECT_EQ(value(rows, "noindex"), "Yes in served HTML, no after rendering");
    EXPECT_EQ(value(rows, "Visible text"), "12,345 characters served, 2,000,000 rendered");
    EXPECT_EQ(value(rows, "Links"), "2 in both, 1 only after rendering, 1 removed by scripts");
    EXPECT_EQ(value(rows, "JSON-LD"), "2 served, 1 rendered");
    EXPECT_EQ(value(rows, "Canonical in served HTML"), CanonicalLink::evidenceText({}, {}));

    // An empty served title must read "Empty", distinct from the "Missing" of an absent one.
    page.raw->title = "";
    page.raw->robotsMeta.clear();
    page.raw->headings.clear();
    // Swaps the sides of the first half: noindex now exists only after rendering.
    page.robotsMeta = {"noindex"};
    // An absent rendered length is shown as 0. The served length of 1 on the next line checks the
    // singular "1 character".
    page.textLength.reset();
    page.raw->textLength = 1;
    // A rendered URL adds the "Script navigation" row, which was absent from the label list
    // checked earlier.
    page.renderedURL = "https://a.test/moved";
    rows = rowsOf(sections(page), "Served HTML vs. rendered");
    EXPECT_EQ(value(rows, "Title in served HTML"), "Empty");
    EXPECT_EQ(value(rows, "H1 in served HTML"), "None");
    EXPECT_EQ(value(rows, "noindex"), "No in served HTML, yes after rendering");
    EXPECT_EQ(value(rows, "Visible text"), "1 character served, 0 rendered");
    EXPECT_EQ(value(rows, "Script navigation"), "https://a.test/moved");

    page.raw->title = "Served";
    EXPECT_EQ(value(rowsOf(sections(page), "Served HTML vs. rendered"), "Title in served HTML"),
              "Served");
}

TEST(PageDetailSections, ContentRows) {
    PageSnapshot page = htmlPage();
    // The first and last images have no alt at all, which makes the count 2; the empty alt of the
    // second is not counted as missing.
    page.images = {{.src = "/a.png"},
                   {.src = "/b.png", .alt = ""},
                   {.src = "/c.png", .alt = "Chart"},
                   {.src = "/d.png"}};
    page.links.resize(1500);
    Rows rows = rowsOf(sections(page), "Content");
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Links", "Images"}));
    EXPECT_EQ(value(rows, "Links"), "1,500");
    EXPECT_EQ(value(rows, "Images"), "4, 2 without alt text") << "an empty alt is an alt";

    page.wordCount = WordCount{120, 0, 0};
    // The decode script flag keeps its default here, and the row then reports the script as
    // missing. The counts 1 and 2 exercise the singular and plural forms.
    page.emailProtection = EmailProtectionMarkup{.protectedLinks = 1, .encodedElements = 2};
    rows = rowsOf(sections(page), "Content");
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Words", "Links",
                                                      "Protected email (Cloudflare)", "Images"}));
    EXPECT_EQ(value(rows, "Words"), "120 words");
    EXPECT_EQ(value(rows, "Protected email (Cloudflare)"),
              "1 link, 2 encoded addresses, decode script missing. Not crawled; not a broken "
              "link.");
}

// The served record wins when it holds markup; otherwise the page's own record is used, whether
// the raw record lacks it or doesn't exist. With neither there is no row.
TEST(PageDetailSections, EmailProtectionPrefersTheServedRecord) {
    const EmailProtectionMarkup served{.protectedLinks = 1200, .decodeScript = true};
    const EmailProtectionMarkup rendered{.encodedElements = 1};
    struct Case {
        std::string name;
        bool hasRaw;
        std::optional<EmailProtectionMarkup> inRaw;
        std::optional<EmailProtectionMarkup> onPage;
        std::optional<std::string> expected;
    };
    const std::string servedText = "1,200 links, 0 encoded addresses, decode script present. "
                                   "Not crawled; not a broken link.";
    const std::string pageText = "0 links, 1 encoded address, decode script missing. Not "
                                 "crawled; not a broken link.";
    const std::vector<Case> cases{
        {"served record wins", true, served, rendered, servedText},
        {"served record without markup", true, std::nullopt, rendered, pageText},
        {"not rendered", false, std::nullopt, rendered, pageText},
        {"neither", true, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = c.hasRaw ? renderedPage() : htmlPage();
        // Without rendering there is no raw record to write to, so the assignment must stay behind
        // this check.
        if (c.hasRaw)
            page.raw->emailProtection = c.inRaw;
        page.emailProtection = c.onPage;
        EXPECT_EQ(value(rowsOf(sections(page), "Content"), "Protected email (Cloudflare)"),
                  c.expected);
    }
}

TEST(PageDetailSections, IssuesOnThisPage) {
    const PageSnapshot page = htmlPage();
    EXPECT_EQ(section(sections(page), "Issues on this page")->content,
              PageDetailSection::Content(SecondaryText{"None"}));

    // Both findings share one code but differ in severity and detail, which shows that neither is
    // merged or regraded by code.
    const std::vector<Finding> findings{
        Finding{.code = IssueCode::titleMissing,
                .severity = Severity::warning,
                .url = page.url,
                .detail = "No <title>."},
        Finding{.code = IssueCode::titleMissing,
                .severity = Severity::info,
                .url = page.url,
                .detail = "Second"},
    };
    // Kept in a named variable because the pointer taken next refers into it.
    const auto shown = sections(page, findings);
    const auto* lines =
        std::get_if<std::vector<FindingLine>>(&section(shown, "Issues on this page")->content);
    ASSERT_NE(lines, nullptr);
    const std::string title = descriptor(IssueCode::titleMissing).title;
    EXPECT_EQ(*lines, (std::vector<FindingLine>{{Severity::warning, title, "No <title>."},
                                                {Severity::info, title, "Second"}}))
        << "the finding's own severity, in the given order";
}

} // namespace
} // namespace vantorel
