/*
 * Checks how PageValueChange::changes compares two snapshots of one page, a base and a head. Most
 * tests fill a table of Case rows, and check compares the whole result, so an unexpected change
 * fails a row just as a missing one does. Rows separate three results: a reported change, a field
 * listed as uncompared because a scan lacks the evidence, and nothing at all. Small helpers derive
 * each snapshot from htmlPage and build the expected changes with the same URL.
 */
#include <Tests/VantorelCore/Comparison/ComparisonFixtures.h>
#include <VantorelCore/Comparison/PageValueChange.h>

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using testing::addCanonical;
using testing::addNoindex;
using testing::htmlPage;
using testing::markRendered;
using Field = PageValueField;
using Reason = PageIndexability::Reason;
using Transition = PageValueChange::Transition;

// Shared by page() and change(), so snapshots and expected changes agree on the URL.
const std::string url = "https://a.test/p";
// Both scans recorded their canonical links and robots meta tags. Rows that need a scan without
// one of them pass their own value.
constexpr PageValueRecording recorded{.canonicalLinks = true, .robotsMetaTags = true};

PageSnapshot page(const std::function<void(PageSnapshot&)>& edit = {}) {
    PageSnapshot snapshot = htmlPage(url);
    // Calling an empty std::function throws, so the default argument has to be skipped.
    if (edit)
        edit(snapshot);
    return snapshot;
}

PageValue indexability(std::vector<Reason> reasons) {
    return PageValue::indexability(PageIndexability::withReasons(reasons));
}

// The default source fits pages that were not rendered. Indexability and redirect changes pass
// nullopt, as their expected results carry no source.
PageValueChange change(Field field, PageValue before, PageValue after,
                       std::optional<EvidenceSource> source = EvidenceSource::rawHTML,
                       std::optional<Transition> transition = std::nullopt) {
    return {url, field, std::move(before), std::move(after), source, transition};
}

PageValueChange indexableChange(std::vector<Reason> before, std::vector<Reason> after,
                                Transition transition) {
    return change(Field::indexable, indexability(std::move(before)), indexability(std::move(after)),
                  std::nullopt, transition);
}

// The 301 belongs to the hop that leaves the page's own URL, and the 200 to the page where the
// chain ends. The snapshot keeps its requested URL; only finalURL moves on.
void redirectVia(PageSnapshot& snapshot, std::optional<std::string> target, std::string finalURL) {
    snapshot.statusCode = 200;
    snapshot.redirects = {{.url = snapshot.url, .statusCode = 301, .target = std::move(target)}};
    snapshot.finalURL = std::move(finalURL);
}

void cut(PageSnapshot& snapshot, Truncation kind) {
    // The list is absent until the first cut, so it is created once and later kinds are appended.
    if (!snapshot.truncated)
        snapshot.truncated.emplace();
    snapshot.truncated->push_back(kind);
}

// Rows are filled by position, so the member order matters. The recordings and the threshold come
// last because most rows leave them out; a row that sets a threshold has to spell out both
// recordings first.
struct Case {
    const char* name;
    PageSnapshot base;
    PageSnapshot head;
    PageValueChange::PageChanges expected;
    PageValueRecording baseRecording = recorded;
    PageValueRecording headRecording = recorded;
    std::int64_t threshold = 1;
};

void check(const Case& c) {
    // Adds the row's name to a failure message, since all rows of a table fail at the same source
    // line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        PageValueChange::changes(c.base, c.head, c.baseRecording, c.headRecording, c.threshold),
        c.expected);
}

// A change of indexability is expected alone, without the other differences of the page. It is
// expected only where both scans have the evidence: a noindex missing from a scan that cut its
// tags or did not record them may still have been there, so the field becomes uncompared instead.
TEST(PageValueChange, Indexability) {
    const Case cases[] = {
        {"404 to an indexable 200: nothing else is compared",
         page([](auto& p) {
             p.statusCode = 404;
             // Differs from "Title" in the head, yet no title change is expected beside the
             // indexability change.
             p.title = "Not found";
         }),
         page(),
         {.changes = {indexableChange({Reason::httpStatus}, {}, Transition::becameIndexable)}}},
        {"noindex lifted while the head scan recorded no robots meta tags",
         page(addNoindex),
         page(),
         {.uncompared = {Field::indexable}},
         recorded,
         PageValueRecording{.canonicalLinks = true}},
        {"noindex lifted",
         page(addNoindex),
         page(),
         {.changes = {indexableChange({Reason::noindex}, {}, Transition::becameIndexable)}}},
        {"noindex lifted, but the head cut its robots meta tags",
         page(addNoindex),
         page([](auto& p) { cut(p, Truncation::robotsMeta); }),
         {.uncompared = {Field::indexable}}},
        {"noindex added",
         page(),
         page(addNoindex),
         {.changes = {indexableChange({}, {Reason::noindex}, Transition::becameNotIndexable)}}},
        {"noindex added where the base cut its body",
         page([](auto& p) { cut(p, Truncation::body); }),
         page(addNoindex),
         {.uncompared = {Field::indexable, Field::canonical, Field::metaDescription, Field::h1,
                         Field::wordCount}}},
        {"canonicalized where the base recorded no canonical links",
         page(),
         page([](auto& p) { addCanonical(p, "https://a.test/other"); }),
         {.uncompared = {Field::indexable, Field::canonical}},
         PageValueRecording{.robotsMetaTags = true}},
        {"another reason on a page that stays out: only the canonical changed",
         page(addNoindex),
         page([](auto& p) { addCanonical(p, "https://a.test/other"); }),
         {.changes = {change(Field::canonical, PageValue::texts({}),
                             PageValue::texts({"https://a.test/other"}))}}},
        {"a redirect is never missed: the other values are not compared",
         page(),
         page([](auto& p) {
             // Both recordings are empty in this row, but the redirect is still reported, because
             // it shows in the snapshot's hops and not in its tags.
             redirectVia(p, "https://a.test/q", "https://a.test/q");
             p.title = "Elsewhere";
         }),
         {.changes = {indexableChange({}, {Reason::redirected}, Transition::becameNotIndexable)}},
         PageValueRecording{},
         PageValueRecording{}},
    };
    for (const auto& c : cases)
        check(c);
}

// Both pages of each row redirect, so their indexability is the same and the redirect itself is
// compared. Its value is a pair, the first target and the final URL, and a difference in either
// half is a change.
TEST(PageValueChange, RedirectTargets) {
    const auto via = [](std::optional<std::string> target, std::string finalURL) {
        return page([&](auto& p) { redirectVia(p, target, finalURL); });
    };
    auto cutFirstHop = via("https://a.test/long", "https://a.test/end");
    // The length exceeds the 19 characters stored, which marks the target as cut. With one hop
    // there is nothing else to read the full target from, so only the final URLs are compared, and
    // they match.
    cutFirstHop.redirects[0].targetLength = 9000;
    auto twoHops = via("https://a.test/long", "https://a.test/end");
    twoHops.redirects[0].targetLength = 9000;
    // A hop starts where the one before it pointed, so this URL stands in for the cut target. The
    // expected value before the change is therefore /second and not /long.
    twoHops.redirects.push_back({.url = "https://a.test/second", .statusCode = 302});
    const auto destination = [](std::optional<std::string> target, std::string finalURL) {
        return PageValue::redirect({std::move(target), std::move(finalURL)});
    };
    const Case cases[] = {
        {"same end, other first target",
         via("https://a.test/x", "https://a.test/end"),
         via("https://a.test/y", "https://a.test/end"),
         {.changes = {change(
              Field::redirectTarget, destination("https://a.test/x", "https://a.test/end"),
              destination("https://a.test/y", "https://a.test/end"), std::nullopt)}}},
        {"same first target, other end",
         via("https://a.test/x", "https://a.test/end"),
         via("https://a.test/x", "https://a.test/other"),
         {.changes = {change(
              Field::redirectTarget, destination("https://a.test/x", "https://a.test/end"),
              destination("https://a.test/x", "https://a.test/other"), std::nullopt)}}},
        {"a cut first target against a single hop with the same end",
         cutFirstHop,
         via("https://a.test/x", "https://a.test/end"),
         {}},
        {"a cut first target is read from the second hop",
         twoHops,
         via("https://a.test/x", "https://a.test/end"),
         {.changes = {change(
              Field::redirectTarget, destination("https://a.test/second", "https://a.test/end"),
              destination("https://a.test/x", "https://a.test/end"), std::nullopt)}}},
    };
    for (const auto& c : cases)
        check(c);
}

// Each field has its own idea of equality: canonical targets compare as a set, H1 texts as an
// ordered list, and titles and descriptions as text in which case and white space count.
TEST(PageValueChange, CanonicalTitleDescriptionAndH1) {
    // Keeps the order and the repeats of the given list, so the comparison itself has to disregard
    // them.
    const auto canonicals = [](std::vector<std::string> hrefs) {
        return page([&](auto& p) {
            for (auto& href : hrefs)
                addCanonical(p, href);
        });
    };
    const Case cases[] = {
        {"canonical targets in another order and repeated",
         canonicals({"https://a.test/p", "https://a.test/b"}),
         canonicals({"https://a.test/b", "https://a.test/p", "https://a.test/b"}),
         {}},
        {"a canonical target added",
         canonicals({"https://a.test/p"}),
         canonicals({"https://a.test/p", "https://a.test/b"}),
         // Two targets: the page stays indexable.
         {.changes = {change(Field::canonical, PageValue::texts({"https://a.test/p"}),
                             PageValue::texts({"https://a.test/p", "https://a.test/b"}))}}},
        {"a PDF compares only its canonical Link header",
         page([](auto& p) {
             // The titles "A" and "B" differ on purpose; for this content type no title change is
             // expected. The canonical change still carries the default rawHTML source.
             p.contentType = "application/pdf";
             p.title = "A";
         }),
         page([](auto& p) {
             p.contentType = "application/pdf";
             p.title = "B";
             p.canonicalHeaders = std::vector<std::string>{"https://a.test/p"};
         }),
         {.changes = {change(Field::canonical, PageValue::texts({}),
                             PageValue::texts({"https://a.test/p"}))}}},
        {"title absent, then empty",
         page([](auto& p) { p.title.reset(); }),
         page([](auto& p) { p.title = ""; }),
         {.changes = {change(Field::title, PageValue::text(std::nullopt), PageValue::text(""))}}},
        {"title absent, then empty in a cut body",
         page([](auto& p) { p.title.reset(); }),
         page([](auto& p) {
             // An empty title differs from an absent one, as the row above shows, but in a cut
             // body the difference is left uncompared. Two present titles are still compared, as
             // the next row expects.
             p.title = "";
             cut(p, Truncation::body);
         }),
         {.uncompared = {Field::canonical, Field::title, Field::metaDescription, Field::h1,
                         Field::wordCount}}},
        {"two present titles differ in a cut body",
         page([](auto& p) { cut(p, Truncation::body); }),
         page([](auto& p) { p.title = "New"; }),
         {.changes = {change(Field::title, PageValue::text("Title"), PageValue::text("New"))},
          .uncompared = {Field::canonical, Field::metaDescription, Field::h1, Field::wordCount}}},
        {"canonically equivalent texts are equal",
         page([](auto& p) {
             // One code point for the accented letter here, a plain e with a combining accent in
             // the head. The bytes differ, five against six in UTF-8, but the texts are
             // canonically equivalent.
             p.title = "Caf\u00E9";
             p.metaDescription = "x";
         }),
         page([](auto& p) {
             p.title = "Cafe\u0301";
             p.metaDescription = "x";
         }),
         {}},
        {"white space and case are not ignored",
         page([](auto& p) { p.metaDescription = "About us"; }),
         page([](auto& p) { p.metaDescription = "About  Us"; }),
         {.changes = {change(Field::metaDescription, PageValue::text("About us"),
                             PageValue::text("About  Us"))}}},
        {"h1 order counts",
         page(
             [](auto& p) {
                 // The level 2 heading has to be dropped, which leaves "A", "B" against "B", "A".
                 // Unlike canonical targets, the same texts in another order are a change.
                 p.headings = {{1, "A"}, {2, "x"}, {1, "B"}};
             }),
         page([](auto& p) {
             p.headings = {{1, "B"}, {1, "A"}};
         }),
         {.changes = {change(Field::h1, PageValue::texts({"A", "B"}),
                             PageValue::texts({"B", "A"}))}}},
        {"cut headings leave h1 uncompared",
         page(
             [](auto& p) {
                 p.headings = {{1, "A"}};
             }),
         page([](auto& p) {
             // No headings in a cut list do not prove that the H1 is gone, so no removal is
             // expected.
             p.headings = {};
             cut(p, Truncation::headings);
         }),
         {.uncompared = {Field::h1}}},
    };
    for (const auto& c : cases)
        check(c);
}

// The threshold is inclusive and applies to the size of the difference in either direction. With a
// threshold of 5, going from 500 to 504 is no change, while 500 to 505 and 505 to 500 both are.
TEST(PageValueChange, WordCountsAgainstTheThreshold) {
    const auto words = [](std::int64_t count) {
        return page([count](auto& p) { p.wordCount = WordCount{.words = count}; });
    };
    const auto counted = [](std::int64_t before, std::int64_t after) {
        return PageValueChange::PageChanges{
            .changes = {
                change(Field::wordCount, PageValue::count(before), PageValue::count(after))}};
    };
    // The distance from min to max is 2^64 - 1, which a signed 64-bit subtraction cannot hold. The
    // row using both also sets the threshold to max, so the difference must still count as
    // reaching it.
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    const Case cases[] = {
        {"4 below a threshold of 5", words(500), words(504), {}, recorded, recorded, 5},
        {"5 at a threshold of 5", words(500), words(505), counted(500, 505), recorded, recorded, 5},
        {"-5 at a threshold of 5", words(505), words(500), counted(505, 500), recorded, recorded,
         5},
        {"any difference at 1", words(500), words(501), counted(500, 501)},
        {"a threshold below 1 counts as 1", words(500), words(501), counted(500, 501), recorded,
         recorded, 0},
        {"a difference beyond 64 bits", words(min), words(max), counted(min, max), recorded,
         recorded, max},
        {"no stored word count",
         page([](auto& p) { p.wordCount.reset(); }),
         words(100),
         {.uncompared = {Field::wordCount}}},
    };
    for (const auto& c : cases)
        check(c);

    const auto deltas = PageValueChange::changes(words(min), words(max), recorded, recorded, 1);
    // Stops the test here when the count is wrong, because the next line reads the first element.
    ASSERT_EQ(deltas.changes.size(), 1u);
    // The true difference does not fit, so the delta stops at the largest value instead of
    // wrapping to a negative one.
    EXPECT_EQ(deltas.changes[0].wordCountDelta(), max);
    // The delta is after minus before, so 505 to 500 gives -5. Fields other than the word count
    // have no delta.
    EXPECT_EQ(counted(505, 500).changes[0].wordCountDelta(), -5);
    EXPECT_EQ(change(Field::title, PageValue::text("a"), PageValue::text("b")).wordCountDelta(),
              std::nullopt);
}

TEST(PageValueChange, RenderedPagesCompareAsRenderedOnlyWhenBothScansRendered) {
    // Served "Served" and 100 words; after rendering "Rendered", 300 words
    // and a noindex that only scripts add.
    const auto rendered = page([](auto& p) {
        // Has to come before the edits below: it copies the title, the 100 words and the absence
        // of a noindex into the served record, which the later edits leave alone. The served title
        // is then set through raw.
        markRendered(p);
        p.title = "Rendered";
        p.wordCount = WordCount{.words = 300};
        addNoindex(p);
        p.raw->title = "Served";
    });
    // Matches the served record of the rendered page: title "Served", 100 words and no noindex.
    // Comparing the two therefore yields nothing, although the top-level values differ in all
    // three.
    const auto served = page([](auto& p) { p.title = "Served"; });
    // Both copies carry the noindex and 300 words, so the title is the one difference, and its
    // source is the rendered HTML.
    auto renderedAgain = rendered;
    renderedAgain.title = "Rendered again";
    const Case cases[] = {
        // The rendered values of one scan against the served ones of the
        // other would be changes only the rendering makes.
        {"only the head rendered", served, rendered, {}},
        {"only the base rendered", rendered, served, {}},
        {"both rendered",
         rendered,
         renderedAgain,
         {.changes = {change(Field::title, PageValue::text("Rendered"),
                             PageValue::text("Rendered again"), EvidenceSource::renderedHTML)}}},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(PageValueChange, DerivedValuesAndDisplayTexts) {
    // Lifted means that noindex was among the reasons before and the page became indexable; a
    // further reason beside it does not matter. Leaving a 404 does not count, nor does gaining a
    // noindex.
    EXPECT_TRUE(
        indexableChange({Reason::noindex, Reason::canonicalized}, {}, Transition::becameIndexable)
            .noindexLifted());
    EXPECT_FALSE(
        indexableChange({Reason::httpStatus}, {}, Transition::becameIndexable).noindexLifted());
    EXPECT_FALSE(
        indexableChange({}, {Reason::noindex}, Transition::becameNotIndexable).noindexLifted());

    // Absent and empty values must read differently, also inside a list, where each item takes its
    // own line. A redirect names its end only when that differs from the first target: x then y
    // shows both, while y then y, or no target then y, shows y alone.
    const struct {
        PageValue value;
        std::string_view display;
    } cases[] = {
        {PageValue::text(std::nullopt), "(none)"},
        {PageValue::text(""), "(empty)"},
        {PageValue::text("Home"), "Home"},
        {PageValue::texts({}), "(none)"},
        {PageValue::texts({"A", "", "B"}), "A\n(empty)\nB"},
        {PageValue::count(-12), "-12"},
        {indexability({}), "Indexable"},
        {indexability({Reason::redirected, Reason::noindex}), "Not indexable (redirects, noindex)"},
        {PageValue::redirect({"https://a.test/x", "https://a.test/y"}),
         "https://a.test/x (ends at https://a.test/y)"},
        {PageValue::redirect({"https://a.test/y", "https://a.test/y"}), "https://a.test/y"},
        {PageValue::redirect({std::nullopt, "https://a.test/y"}), "https://a.test/y"},
    };
    for (const auto& [value, display] : cases)
        EXPECT_EQ(value.displayText(), display);

    EXPECT_EQ(displayTitle(Field::indexable), "Indexability");
    EXPECT_EQ(displayTitle(Field::wordCount), "Word count");
    // Raw values convert back to the field by exact text; a string that is none of them gives
    // nullopt and no fallback field.
    EXPECT_EQ(fromRawValue<Field>("redirect_target"), Field::redirectTarget);
    EXPECT_EQ(fromRawValue<Field>("Title"), std::nullopt);
    EXPECT_EQ(rawValue(Transition::becameIndexable), "became_indexable");
}

} // namespace
} // namespace vantorel
