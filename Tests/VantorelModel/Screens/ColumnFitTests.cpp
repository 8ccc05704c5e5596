// How the findings and pages tables share their width: minimums, the
// common widths of a scan's texts first, ideals, and the free column that
// takes the rest; which texts are worth measuring.

#include <VantorelModel/Screens/ColumnFit.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {
namespace {

using Bounds = std::vector<ColumnFit::Bounds>;

struct FitCase {
    const char* name;
    const Bounds& columns;
    int available;
    std::vector<int> expected;
};

void expectFits(const std::vector<FitCase>& cases) {
    for (const FitCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ColumnFit::fittedWidths(row.columns, row.available), row.expected);
    }
}

TEST(ColumnFit, ADraggedColumnWidthStaysWithinItsBounds) {
    struct Case {
        int width;
        int minimum;
        std::optional<int> maximum;
        int expected;
    };
    const Case cases[] = {
        {120, 80, 200, 120}, // within
        {30, 80, 200, 80},   // narrower than the minimum
        {500, 80, 200, 200}, // wider than the maximum
        {500, 80, std::nullopt, 500},
        {80, 80, 80, 80},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(ColumnFit::boundedWidth(row.width, row.minimum, row.maximum), row.expected);
    }
}

TEST(ColumnFit, ColumnsShareTheWidthBetweenMinimumsAndIdealsAndTheFreeOneTakesTheRest) {
    // Severity, issue, page and a free detail column whose title needs 50.
    const Bounds findings{{80, 92, 110}, {160, 220, {}}, {140, 240, {}}, {50, 0, {}}};
    // Status, URL, title and three numbers: no free column.
    const Bounds pages{{54, 64, 80}, {160, 280, {}}, {140, 260, {}},
                       {50, 60, 80}, {50, 60, 80},   {44, 54, 70}};
    // A free detail column with an ideal of its own, beside columns whose
    // texts need less than their ideals: short titles (130, under the
    // minimum) and paths (100).
    const Bounds detail{{80, 92, 110}, {140, 200, {}}, {120, 200, {}}, {60, 280, {}, {}, true}};
    const Bounds shortTexts{
        {80, 92, 110}, {140, 200, {}, 130}, {120, 200, {}, 100}, {60, 280, {}, {}, true}};
    // The pages with short paths (150), the title taking the rest.
    const Bounds shortPaths{{54, 64, 80}, {120, 240, {}, 150}, {140, 300, {}, {}, true},
                            {50, 60, 80}, {50, 60, 80},        {44, 54, 70}};
    expectFits({
        {"narrower than the minimums: they stay, the table scrolls",
         findings,
         300,
         {80, 160, 140, 50}},
        {"just the minimums", findings, 430, {80, 160, 140, 50}},
        // Half the way from minimums to ideals, the free column counting as
        // wide as the widest ideal (240); a pixel lost to rounding goes last.
        {"halfway to the ideals", findings, 612, {86, 190, 190, 146}},
        {"the ideals", findings, 792, {92, 220, 240, 240}},
        {"wider: the free column takes the rest", findings, 1000, {92, 220, 240, 448}},
        {"pages below their minimums", pages, 400, {54, 160, 140, 50, 50, 44}},
        {"pages halfway", pages, 638, {59, 220, 200, 55, 55, 49}},
        {"pages wider: the unbounded columns share by their ideals",
         pages,
         1318,
         {64, 560, 520, 60, 60, 54}},
        {"a free column with an ideal narrows by its own range", detail, 597, {86, 171, 163, 177}},
        {"short texts keep their columns at the minimum, the room goes to the detail",
         shortTexts,
         597,
         {90, 140, 120, 247}},
        {"beyond every ideal the free column takes the rest", shortTexts, 900, {92, 140, 120, 548}},
        {"the paths have what they need, the titles the rest",
         shortPaths,
         900,
         {64, 150, 512, 60, 60, 54}},
    });
    // Every column at its maximum leaves the rest of the width empty.
    EXPECT_EQ(ColumnFit::fittedWidths({{10, 20, 30}, {10, 20, 30}}, 100),
              (std::vector<int>{20, 20}));
}

// The findings table as a scan with broken links fills it: common titles
// (160 of 200 at most), common paths (150, the longest 260) and details that
// name an address (340); the paths and addresses tell rows apart, the
// titles repeat. The common widths come before the ideals, the paths' and
// addresses' first, each whole or not at all; the detail takes the rest.
TEST(ColumnFit, CommonWidthsComeFirstWholeOrNotAtAll) {
    const Bounds scan{{80, 92, 110},
                      {100, 200, {}, 200, false, 160},
                      {100, 200, {}, 260, false, 150, true},
                      {60, 280, {}, {}, true, 340, true}};
    // A common width beyond the maximum or beyond what the texts need
    // counts as that.
    const Bounds capped{{80, 92, 110, {}, false, 400}, {100, 200, {}, 130, false, 150}};
    expectFits({
        {"below the minimums", scan, 300, {80, 100, 100, 60}},
        {"the paths first", scan, 390, {80, 100, 150, 60}},
        // The address does not fit whole: the titles have theirs, and the
        // last 10 pixels go by the ranges left (12, 40, 50 and 280).
        {"no room for the address: the titles next", scan, 460, {80, 161, 151, 68}},
        // The address, then no room for the titles' whole width: the 30
        // pixels left by the ranges (12, 100, 50).
        {"the address before the titles", scan, 700, {82, 118, 160, 340}},
        {"every common width", scan, 730, {80, 160, 150, 340}},
        // Beyond them, towards the ideals (severity 12 short, the issue 40,
        // the page 50, the detail none): half of that.
        {"halfway to the ideals", scan, 781, {86, 180, 175, 340}},
        {"beyond the ideals the detail takes the rest", scan, 1000, {92, 200, 200, 508}},
        {"capped common widths, neither whole: shared", capped, 200, {90, 110}},
        {"capped common widths with room", capped, 300, {110, 130}},
    });
}

// A local site's findings, every column measured: titles of 150, paths of
// 110 (the longest 120), and details of 200 whose broken links name an
// address that takes 330. What the detail's texts need is no bound of the
// column that takes the rest: the table is filled, and the address is whole
// wherever the common paths leave room for it.
TEST(ColumnFit, TheColumnThatTakesTheRestFillsTheTableWhenEveryColumnIsMeasured) {
    const Bounds measured{{80, 92, 110},
                          {100, 200, {}, 150, false, 150},
                          {100, 200, {}, 120, false, 110, true},
                          {60, 280, {}, 330, true, 200, true}};
    expectFits({
        // The address does not fit beside the common widths: shared by the
        // ranges left (12, 10 and 80).
        {"no room for the address", measured, 600, {87, 150, 115, 248}},
        // The titles' common width does not fit beside it: shared by the
        // ranges left (12, 50 and 10).
        {"the address before the titles", measured, 640, {83, 114, 113, 330}},
        // Before the severity and the paths reach their ideals.
        {"the address whole first", measured, 680, {85, 150, 115, 330}},
        {"every column has what its texts need, the detail the rest",
         measured,
         770,
         {92, 150, 120, 408}},
        {"wide", measured, 1400, {92, 150, 120, 1038}},
    });
}

TEST(ColumnFit, TheTextsWorthMeasuring) {
    std::vector<std::string> owned;
    for (int index = 0; index < 95; ++index)
        owned.push_back("/sec00/page-" + std::to_string(100 + index) + ".html");
    for (int index = 0; index < 5; ++index)
        owned.push_back("/blog/2024/a-very-long-article-about-furniture-" + std::to_string(index));
    std::vector<std::string_view> texts(owned.begin(), owned.end());

    // The longest: the long articles first, then the paths.
    const auto longest = ColumnFit::longestTexts(texts, 6);
    ASSERT_EQ(longest.size(), 6u);
    EXPECT_EQ(longest[0].substr(0, 6), "/blog/");
    EXPECT_EQ(longest[5], "/sec00/page-100.html");

    // The common ones: the shortest nine in ten, of which the longest; the
    // articles, one row in twenty, are not among them.
    const auto common = ColumnFit::commonTexts(texts, 0.9, 4);
    ASSERT_EQ(common.size(), 4u);
    for (const std::string_view text : common)
        EXPECT_EQ(text.substr(0, 7), "/sec00/");

    struct Case {
        const char* name;
        std::vector<std::string_view> texts;
        double share;
        std::vector<std::string_view> expected;
    };
    const Case cases[] = {
        {"none", {}, 0.9, {}},
        {"one", {"/a"}, 0.9, {"/a"}},
        {"repeats once", {"/ab", "/ab", "/ab", "/a"}, 0.9, {"/ab", "/a"}},
        // Ten rows: nine are covered, so the one long text is left out.
        {"one long among ten",
         {"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/a-long-one"},
         0.9,
         {"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i"}},
        {"all of them", {"/a", "/a-long-one"}, 1.0, {"/a-long-one", "/a"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ColumnFit::commonTexts(row.texts, row.share), row.expected);
    }
}

} // namespace
} // namespace vantorel
