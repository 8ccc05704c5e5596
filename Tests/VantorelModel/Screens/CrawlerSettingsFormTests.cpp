// The crawler tab's rules over real settings in memory: what a committed
// number field stores and shows again, the stepper's ends, and the footer
// numbers, grouped or plain as each footer wants them.

#include <VantorelModel/Screens/AboutTexts.h>
#include <VantorelModel/Screens/CrawlerSettingsForm.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Property = CrawlerSettings::Property;

// GoogleTest builds a new fixture object for each test, so settings stored by one test never reach
// another.
class CrawlerSettingsFormTest : public ::testing::Test {
protected:
    // Declared before the settings because members are initialized in declaration order and the
    // settings take this pointer. Keeping it here also lets a test ask the store for its write
    // count.
    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
    CrawlerSettings settings{store};
    LocaleServices locale{"en_US"};
};

// Each case commits a typed text, then reads the setting back both as a number and as the text the
// field would show, so clamping and formatting are checked apart.
TEST_F(CrawlerSettingsFormTest, ACommittedFieldStoresTheClampedValueAndShowsItAgain) {
    struct Case {
        Property property;
        const char* typed;
        std::int64_t stored;
        const char* shown;
    };
    // Out-of-range input is moved to the nearest end and not refused: "20000" pages become 10000,
    // shown as "10,000", and "-3" becomes 1. The lower end differs by property: a page maximum of
    // 0 is raised to 1, while a title minimum of 0 is kept. A typed separator is accepted, so
    // "2,500" is stored as 2500.
    const Case cases[] = {
        {Property::maxPages, "0", 1, "1"},
        {Property::maxPages, "20000", 10000, "10,000"},
        {Property::maxPages, "2,500", 2500, "2,500"},
        {Property::maxPages, "-3", 1, "1"},
        {Property::minTitleLength, "70", 60, "60"},
        {Property::minTitleLength, "0", 0, "0"},
        {Property::minDescriptionLength, "999", 160, "160"},
        {Property::minWordCount, "12,000", 10000, "10,000"},
        {Property::maxSingleLinkFollowedPages, "0", 0, "0"},
        {Property::maxSingleLinkFollowedPages, "11", 10, "10"},
        {Property::maxQueryParameters, "101", 100, "100"},
        {Property::largeHTMLKilobytes, "6000", 5000, "5,000"},
        {Property::largeHTMLKilobytes, "0", 0, "0"},
    };
    // All rows share one settings object. Later rows for a property overwrite earlier ones, so
    // each check has to follow its own commit directly.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.typed);
        CrawlerSettingsForm::commitNumber(settings, row.property, row.typed, locale);
        EXPECT_EQ(CrawlerSettingsForm::integerValue(settings, row.property), row.stored);
        EXPECT_EQ(CrawlerSettingsForm::numberText(settings, row.property, locale), row.shown);
    }
}

TEST_F(CrawlerSettingsFormTest, TextThatIsNoWholeNumberStoresNothing) {
    // A valid value goes in first, so the loop can show that refused text leaves it alone.
    CrawlerSettingsForm::commitNumber(settings, Property::maxPages, "250", locale);
    // Taken after the first commit, so that write is not held against the refused texts.
    const std::size_t writes = store->writeCount();
    // "250 pages" begins with the stored number. If a leading number were accepted, the value
    // would still read 250, and the write count alone would give it away.
    for (const char* typed : {"", "  ", "abc", "12.5", "250 pages"}) {
        SCOPED_TRACE(typed);
        CrawlerSettingsForm::commitNumber(settings, Property::maxPages, typed, locale);
        EXPECT_EQ(settings.maxPages(), 250);
        EXPECT_EQ(CrawlerSettingsForm::numberText(settings, Property::maxPages, locale), "250");
    }
    // An unchanged count shows that refused text causes no write at all, not even one that stores
    // the old value again.
    EXPECT_EQ(store->writeCount(), writes);
}

// At each end just the button leading out of the range is disabled: at 1 the decrement, at 16 the
// increment. The label must show the current value both times.
TEST_F(CrawlerSettingsFormTest, TheStepperStopsAtOneAndSixteen) {
    settings.setConcurrency(1);
    EXPECT_FALSE(CrawlerSettingsForm::canDecrementConcurrency(settings));
    EXPECT_TRUE(CrawlerSettingsForm::canIncrementConcurrency(settings));
    EXPECT_EQ(CrawlerSettingsForm::stepperLabel(settings), "Simultaneous requests: 1");
    settings.setConcurrency(16);
    EXPECT_TRUE(CrawlerSettingsForm::canDecrementConcurrency(settings));
    EXPECT_FALSE(CrawlerSettingsForm::canIncrementConcurrency(settings));
    EXPECT_EQ(CrawlerSettingsForm::stepperLabel(settings), "Simultaneous requests: 16");
}

TEST_F(CrawlerSettingsFormTest, FootersGroupTheWordMaximumButNotTheOthers) {
    const auto sections = CrawlerSettingsForm::sections(locale);
    // An assertion that ends the test is needed here, because the indexing up to 5 below would run
    // past a shorter list.
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[2].header, "Content length heuristics");
    // The word maximum is written with a separator, "10,000", and so depends on the locale passed
    // to sections.
    EXPECT_EQ(sections[2].footer,
              "Vantorel's own minimums, not Google rules: Google documents no minimum title or "
              "description length and has no preferred word count. Lengths are in characters "
              "(title up to 60, description up to 160), words up to 10,000. 0 turns a check off. "
              "Each finding records the minimum it was compared with.");
    EXPECT_EQ(sections[3].footer,
              "\u201CFew internal links to this page\u201D reports pages that this many other "
              "crawled pages (or fewer, but at least one) link to with a followed link, and none "
              "with nofollow. Vantorel's own heuristic: Google asks for a link from at least one "
              "other page and names no ideal number. Up to 10; 0 turns the check off. Each scan "
              "keeps the value it used.");
    EXPECT_EQ(sections[4].footer,
              "\u201CMany parameters in URL\u201D reports page URLs whose query has more entries "
              "than this. Vantorel's own heuristic, not a Google limit: Google asks for as few "
              "parameters as you can and names no number. Up to 100; 0 turns the check off. "
              "Parameter values are never recorded. Each scan keeps the value it used.");
    // The upper limit reads 5000 here, without a separator, although the committed number field
    // shows the same value as "5,000".
    EXPECT_EQ(sections[5].footer,
              "\u201CHTML document is large\u201D reports pages whose uncompressed HTML body is "
              "larger than this (1 KB = 1,000 bytes). Vantorel's own heuristic: no search engine "
              "documents a size; the default is half of Googlebot's documented 2 MB fetch limit, "
              "which has its own check. Up to 5000 KB; 0 turns the check off. Each scan keeps the "
              "value it used.");

    // Grouping follows the locale.
    const LocaleServices german("de_DE");
    // Searching for a fragment avoids repeating the whole footer. In "10.000." the first dot is
    // the German separator and the second ends the sentence.
    EXPECT_NE(CrawlerSettingsForm::sections(german)[2].footer.find("words up to 10.000."),
              std::string::npos);
}

// The links are checked by position, so their order matters as well as their titles.
TEST(AboutTextsTest, VersionLineAndLinks) {
    EXPECT_EQ(AboutTexts::versionLine("1.4.0", "212"), "Version 1.4.0 (212) \u00B7 Direct");
    const auto links = AboutTexts::links();
    EXPECT_EQ(links[0], (AboutTexts::Link{"vantorel.org", "https://vantorel.org"}));
    EXPECT_EQ(links[1].title, "Support");
    EXPECT_EQ(links[2].title, "Privacy");
    for (const auto& link : links)
        EXPECT_TRUE(link.url.starts_with("https://vantorel.org")) << link.url;
}

} // namespace
} // namespace vantorel
