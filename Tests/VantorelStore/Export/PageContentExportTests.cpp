/*
 * Tests three exports that describe a page's content in its served and its rendered version:
 * document facts, word counts and social tags. All three follow one rule. A page that was not
 * rendered holds served values itself, while a rendered page holds the rendered values and keeps
 * the served ones in raw. The Versions helper provides both kinds of page, and the tests fill in
 * one side at a time to show that a missing side becomes null. The table cells for facts and words
 * prefer the rendered version.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/DocumentFactsExport.h>
#include <VantorelStore/Export/SocialTagsExport.h>
#include <VantorelStore/Export/WordCountExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Cells = std::vector<std::string>;

// Just the empty heading count and the language vary, so served and rendered facts can be told
// apart by one number.
DocumentFacts facts(std::int64_t emptyH1Count, std::optional<std::string> htmlLang = "en") {
    return DocumentFacts{.titleCount = 2,
                         .titles = {"One", "Two"},
                         .metaDescriptionCount = 1,
                         .metaDescriptions = {"About"},
                         .htmlLang = std::move(htmlLang),
                         .viewportCount = 1,
                         .viewport = "width=device-width",
                         .emptyH1Count = emptyH1Count};
}

// The three versions a page can have: not rendered, rendered with served
// facts, rendered without them.
struct Versions {
    PageSnapshot plain = testing::htmlPage("https://a.example/");
    // The rendered page comes with a raw part, which the tests reach through the arrow to set
    // served values.
    PageSnapshot rendered = testing::rendered(testing::htmlPage("https://a.example/"));
};

// The steps build on each other: first no facts, then facts on the plain page, then on the
// rendered page alone, then on its raw part as well.
TEST(DocumentFactsExport, ServedAndRenderedEntries) {
    const Json servedEntry = jsonOf(R"({"title_count": 2, "titles": ["One", "Two"],
        "meta_description_count": 1, "meta_descriptions": ["About"], "html_lang": "en",
        "html_lang_valid": true, "viewport_count": 1, "viewport": "width=device-width",
        "empty_h1_count": 1})");
    // A copy that differs in one key, so an export that mixed up the two sides would be noticed.
    Json renderedEntry = servedEntry;
    renderedEntry["empty_h1_count"] = 0;

    Versions v;
    EXPECT_EQ(DocumentFactsExport::make(v.plain).toJSON(),
              jsonOf(R"({"served": null, "rendered": null})"));
    // Five blank cells mean that no facts were recorded. Recorded but empty facts give zeros for
    // the counts.
    EXPECT_EQ(DocumentFactsExport::csvCells(v.plain), Cells(5));

    v.plain.documentFacts = facts(1);
    // The plain page was never rendered, so its own facts are the served ones and rendered stays
    // null.
    EXPECT_EQ(DocumentFactsExport::make(v.plain).toJSON(),
              (Json{{"served", servedEntry}, {"rendered", nullptr}}));
    EXPECT_EQ(DocumentFactsExport::csvCells(v.plain),
              (Cells{"2", "1", "en", "width=device-width", "1"}));

    // The served HTML had an empty <h1> that the rendered document fills;
    // the cells read the rendered document.
    v.rendered.documentFacts = facts(0);
    // Now the page's own facts count as rendered. They are not copied to served, which is null
    // until raw has facts of its own.
    EXPECT_EQ(DocumentFactsExport::make(v.rendered).toJSON(),
              (Json{{"served", nullptr}, {"rendered", renderedEntry}}));
    v.rendered.raw->documentFacts = facts(1);
    EXPECT_EQ(DocumentFactsExport::make(v.rendered).toJSON(),
              (Json{{"served", servedEntry}, {"rendered", renderedEntry}}));
    // The cell shows the rendered 0 and not the served 1.
    EXPECT_EQ(DocumentFactsExport::csvCells(v.rendered)[4], "0");
}

// The check ignores blanks around the tag, so " en-US " is valid, while JSON and cell keep the
// blanks. The underscore in en_US is invalid. A value with nothing but blanks has no tag to judge,
// so its validity is null and not false.
TEST(DocumentFactsExport, HTMLLangKeptAsRecordedAndCheckedTrimmed) {
    struct Case {
        std::optional<std::string> lang;
        Json valid;
        const char* cell;
    };
    for (const Case& c : {
             Case{" en-US ", true, " en-US "},
             Case{"en_US", false, "en_US"},
             Case{"  ", nullptr, "  "},
             Case{"", nullptr, ""},
             Case{std::nullopt, nullptr, ""},
         }) {
        SCOPED_TRACE(c.lang.value_or("(absent)"));
        PageSnapshot page = testing::htmlPage("https://a.example/");
        page.documentFacts = facts(0, c.lang);
        const Json served = DocumentFactsExport::make(page).toJSON()["served"];
        // JSON separates an empty language from an absent one, which is null. In the cells both
        // are blank.
        EXPECT_EQ(served["html_lang"], c.lang ? Json(*c.lang) : Json(nullptr));
        EXPECT_EQ(served["html_lang_valid"], c.valid);
        EXPECT_EQ(DocumentFactsExport::csvCells(page)[2], c.cell);
    }
    PageSnapshot noViewport = testing::htmlPage("https://a.example/");
    // Facts were recorded but nothing was found: the three counts are "0", and the language and
    // viewport cells are blank.
    noViewport.documentFacts = DocumentFacts{};
    EXPECT_EQ(DocumentFactsExport::make(noViewport).toJSON()["served"]["viewport"], nullptr);
    EXPECT_EQ(DocumentFactsExport::csvCells(noViewport), (Cells{"0", "0", "", "", "0"}));
}

// The first cell is the count of the page as it was finally seen. The second is the served count
// and is filled only for rendered pages, so 250 words on a plain page give "250" and a blank, and
// 900 rendered with 40 served give "900" and "40".
TEST(WordCountExport, ServedRenderedAndCells) {
    const WordCount served{.words = 40, .ideographs = 3, .unsegmentedRuns = 1};
    const WordCount rendered{.words = 900};
    struct Case {
        const char* name;
        PageSnapshot page;
        Json json;
        Cells cells;
    };
    Versions v;
    PageSnapshot plainCounted = v.plain;
    plainCounted.wordCount = WordCount{.words = 250};
    PageSnapshot renderedBoth = v.rendered;
    renderedBoth.wordCount = rendered;
    // Written to this copy's raw part. The page for the last row is copied from the Versions page
    // afterwards and must still have no served count.
    renderedBoth.raw->wordCount = served;
    PageSnapshot renderedOnly = v.rendered;
    renderedOnly.wordCount = rendered;
    for (const Case& c : {
             Case{"nothing counted",
                  v.plain,
                  jsonOf(R"({"served": null, "rendered": null,
                             "algorithm": "vantorel-words-1"})"),
                  {"", ""}},
             Case{"not rendered",
                  plainCounted,
                  jsonOf(R"({"served": {"words": 250, "ideographic_characters": 0,
                                        "unsegmented_runs": 0},
                             "rendered": null, "algorithm": "vantorel-words-1"})"),
                  {"250", ""}},
             Case{"rendered",
                  renderedBoth,
                  jsonOf(R"({"served": {"words": 40, "ideographic_characters": 3,
                                        "unsegmented_runs": 1},
                             "rendered": {"words": 900, "ideographic_characters": 0,
                                          "unsegmented_runs": 0},
                             "algorithm": "vantorel-words-1"})"),
                  {"900", "40"}},
             Case{"rendered without a served count",
                  renderedOnly,
                  jsonOf(R"({"served": null,
                             "rendered": {"words": 900, "ideographic_characters": 0,
                                          "unsegmented_runs": 0},
                             "algorithm": "vantorel-words-1"})"),
                  {"900", ""}},
         }) {
        SCOPED_TRACE(c.name);
        // The algorithm name is expected even when nothing was counted, so it does not depend on a
        // count being there.
        EXPECT_EQ(WordCountExport::make(c.page).toJSON(), c.json);
        EXPECT_EQ(WordCountExport::csvCells(c.page), c.cells);
    }
}

// Defaults to a tag that uses the property attribute and has no recorded length, in which case the
// export has to count the content.
SocialTag tag(std::string property, std::optional<std::string> content,
              SocialTag::Attribute attribute = SocialTag::Attribute::property,
              std::optional<std::int64_t> contentLength = std::nullopt) {
    // The fields are filled by position, and their order differs from the parameters: the
    // attribute comes before the content.
    return SocialTag{std::move(property), attribute, std::move(content), contentLength};
}

// Plain and rendered pages follow the same served and rendered rule as the document facts. The
// lengths 5, 7 and 23 are counted from the contents, since none is recorded.
TEST(SocialTagsExport, ServedAndRenderedTags) {
    Versions v;
    EXPECT_EQ(SocialTagsExport::make(v.plain).toJSON(),
              jsonOf(R"({"served": null, "rendered": null})"));

    v.plain.socialTags = std::vector{tag("og:title", "Hello"),
                                     tag("twitter:card", "summary", SocialTag::Attribute::name)};
    EXPECT_EQ(SocialTagsExport::make(v.plain).toJSON(), jsonOf(R"({"served": [
                  {"property": "og:title", "attribute": "property", "content": "Hello",
                   "content_length": 5},
                  {"property": "twitter:card", "attribute": "name", "content": "summary",
                   "content_length": 7}],
                  "rendered": null})"));

    // A tag added by scripts shows as rendered only; an absent served list
    // stays null, an empty one empty.
    v.rendered.socialTags = std::vector{tag("og:image", "https://a.example/i.png")};
    // Must run before the raw list is set on the next line, while the served tags are still
    // absent.
    EXPECT_EQ(SocialTagsExport::make(v.rendered).toJSON()["served"], nullptr);
    v.rendered.raw->socialTags = std::vector<SocialTag>{};
    EXPECT_EQ(SocialTagsExport::make(v.rendered).toJSON(), jsonOf(R"({"served": [], "rendered": [
                  {"property": "og:image", "attribute": "property",
                   "content": "https://a.example/i.png", "content_length": 23}]})"));
}

// A recorded length wins over counting, so shortened text keeps its 4000. Otherwise visible
// characters count: the e with its combining accent, the t, the precomposed é, the blank and the
// flag make 5, although they are 7 code points. Empty content has length 0, and a tag without
// content has null.
TEST(SocialTagsExport, ContentLengthInCharacters) {
    struct Case {
        const char* name;
        SocialTag tag;
        Json length;
    };
    for (const Case& c : {
             Case{"recorded length of a shortened content",
                  tag("og:description", "Short…", SocialTag::Attribute::property, 4000), 4000},
             Case{"counted in grapheme clusters", tag("og:title", "e\u0301t\u00e9 🇫🇷"), 5},
             Case{"empty content", tag("og:title", ""), 0},
             Case{"no content attribute", tag("og:title", std::nullopt), nullptr},
         }) {
        SCOPED_TRACE(c.name);
        // Converts one tag directly, without a page around it, because the length depends on the
        // tag alone.
        EXPECT_EQ(SocialTagsExport::Tag::make(c.tag).toJSON()["content_length"], c.length);
    }
}

} // namespace
} // namespace vantorel
