// The new-scan sheet's start button, its one start per press, the options
// it shows and the section a successful start leaves; and the address
// form's help texts and page-limit field.

#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/NewScanSheetState.h>
#include <VantorelModel/Screens/ScanAddressFormState.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Options = AppModel::ScanOptions;
using Section = AppModel::Section;

TEST(NewScanSheetState, TheStartButtonNeedsAnAddressAndNoStartInFlight) {
    struct Case {
        const char* address;
        bool isStarting;
        bool enabled;
    };
    // Spaces and tabs are trimmed before the emptiness check, so "\t \t" counts as no address, and
    // " example.com " passes with its spaces still in the field. The last row has a good address
    // and is disabled by the start in flight alone.
    const std::vector<Case> cases{
        {"", false, false},
        {"   ", false, false},
        {"\t \t", false, false},
        // Line breaks are not trimmed: the model answers for them.
        {"\n", false, true},
        {" example.com ", false, true},
        {"example.com", true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << '"' << row.address << "\" starting " << row.isStarting);
        NewScanSheetState state;
        state.address = row.address;
        state.isStarting = row.isStarting;
        EXPECT_EQ(state.isStartEnabled(), row.enabled);
    }
}

// beginStart both asks and claims: the first call returns true and leaves isStarting set, so a
// second press gets false until someone clears the flag. The state does not clear it by itself;
// here the test does so in the model's place.
TEST(NewScanSheetState, APressWhileAStartIsInFlightDoesNothing) {
    NewScanSheetState state;
    state.address = "example.com";
    EXPECT_TRUE(state.beginStart());
    EXPECT_FALSE(state.beginStart());
    EXPECT_FALSE(state.isStartEnabled());
    // The model answered: the next press starts again.
    state.isStarting = false;
    EXPECT_TRUE(state.beginStart());
}

TEST(NewScanSheetState, ShowsTheDefaultsOfTheMomentUntilAnOptionIsChanged) {
    NewScanSheetState state;
    // The three values are the page limit, whether pages are rendered, and the crawl scope. As
    // long as state.options is unset, shownOptions hands back the defaults passed to it and stores
    // none of them.
    const Options defaults{500, true, CrawlScope::host};
    EXPECT_EQ(state.shownOptions(defaults), defaults);
    // The settings change while the sheet is open: it follows them.
    const Options changedDefaults{200, false, CrawlScope::path};
    EXPECT_EQ(state.shownOptions(changedDefaults), changedDefaults);
    // Once the user set the options, the sheet keeps all three.
    state.options = Options{50, true, CrawlScope::subdomains};
    EXPECT_EQ(state.shownOptions(changedDefaults), (Options{50, true, CrawlScope::subdomains}));
}

TEST(NewScanSheetState, ASuccessfulStartShowsTheOverview) {
    // nullopt means that there is no section to switch to, because the overview is already
    // showing.
    EXPECT_EQ(NewScanSheetState::sectionAfterStart(Section::overview), std::nullopt);
    for (const Section section : {Section::issues, Section::pages, Section::history}) {
        SCOPED_TRACE(rawValue(section));
        EXPECT_EQ(NewScanSheetState::sectionAfterStart(section), Section::overview);
    }
}

// A whole number is clamped to 1 through 10000, so "-5" commits 1 and "25000" commits 10000. Text
// that is not a whole number, such as "12.5" or an empty field, commits nothing and gives nullopt
// instead of a clamped value.
TEST(ScanAddressFormState, ThePageLimitFieldClampsWhatItCommits) {
    // The locale decides how the text is read: under en_US the comma in "1,500" is a grouping
    // mark, which makes it 1500.
    const LocaleServices locale("en_US", std::nullopt, "UTC");
    // None of the expected limits is 500, so a commit that returned the kept options unchanged
    // would fail in every row that stores a number.
    const Options kept{500, false, CrawlScope::path};
    struct Case {
        const char* text;
        std::optional<std::int64_t> stored;
    };
    const std::vector<Case> cases{
        {"0", 1},           {"-5", 1},
        {"1", 1},           {"250", 250},
        {"10000", 10000},   {"25000", 10000},
        {"1,500", 1500},    {"12.5", std::nullopt},
        {"", std::nullopt}, {"ten", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        const std::optional<Options> committed =
            ScanAddressFormState::committingMaxPages(kept, row.text, locale);
        if (!row.stored) {
            EXPECT_EQ(committed, std::nullopt);
            continue;
        }
        // Only the page limit changes.
        EXPECT_EQ(committed, (Options{*row.stored, false, CrawlScope::path}));
    }
}

// These are exact texts, so a change of wording in the form has to be made here too.
TEST(ScanAddressFormState, TheHelpTextsFollowTheChosenOptions) {
    using Form = ScanAddressFormState;
    EXPECT_EQ(Form::scopeTitle(CrawlScope::host), "This domain");
    EXPECT_EQ(Form::scopeTitle(CrawlScope::subdomains), "Domain and subdomains");
    EXPECT_EQ(Form::scopeTitle(CrawlScope::path), "This folder only");
    EXPECT_EQ(Form::scopeHelp(CrawlScope::host), "Pages on the same domain, with or without www.");
    EXPECT_EQ(Form::scopeHelp(CrawlScope::subdomains),
              "Also pages on subdomains such as blog.example.com.");
    EXPECT_EQ(Form::scopeHelp(CrawlScope::path),
              "Only pages under the start URL's folder, such as /docs/.");
    EXPECT_EQ(Form::renderHelp(true),
              "Each page is rendered with Chromium, close to how Google renders it, and compared "
              "with the HTML the server sends. That shows content, links and tags that only exist "
              "after JavaScript runs.");
    EXPECT_EQ(Form::renderHelp(false), "Only the HTML the server sends is analyzed. Faster, but "
                                       "content added by JavaScript isn't seen or compared.");
}

} // namespace
} // namespace vantorel
