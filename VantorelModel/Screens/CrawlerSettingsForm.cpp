/*
 * Describes the rows of a settings form and carries values between those rows and a
 * CrawlerSettings. sections() gives each row a kind, a label and a Property, and the same Property
 * then picks the getter or setter in the switches further down. Number fields go out through
 * numberText and come back through commitNumber, toggles use boolValue and setBool, and the
 * stepper has its own label and limit checks. No state is held here: the settings object passed in
 * is the only thing written.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/Screens/CrawlerSettingsForm.h>
#include <VantorelModel/Screens/LocaleServices.h>

namespace vantorel {

namespace {

using Property = CrawlerSettings::Property;
using Row = CrawlerSettingsForm::Row;
using RowKind = CrawlerSettingsForm::RowKind;

// Gives the upper limit as plain digits, so 1000 reads "1000" where groupedInteger would apply the
// locale's grouping. It is read from range(), so a footer follows the settings when a limit
// changes.
std::string upper(Property property) {
    return std::to_string(CrawlerSettings::range(property).upper);
}

// The issue's catalog title in double quotes, as the footers name it.
std::string quotedTitle(IssueCode code) {
    // Reads the same descriptor title that FindingDetailTexts shows, so renaming an issue in the
    // catalog changes the footer and the inspector together.
    return "\u201C" + descriptor(code).title + "\u201D";
}

} // namespace

// Builds the list anew on each call, because some footers depend on the locale and on the current
// ranges. Headers and labels are views of string literals and so stay valid without an owner;
// footers are owned strings because several are joined at run time. A new number row also needs a
// case in integerValue and commitNumber, and a new toggle one in boolValue and setBool; without
// them the row falls to the defaults, shows 0 or false and drops what the user enters.
std::vector<CrawlerSettingsForm::Section>
CrawlerSettingsForm::sections(const LocaleServices& locale) {
    // An empty header, written {}, marks a section without a heading. Limits joined with + come
    // from range(), while figures inside the literals, such as the 1,000 requests, 50 MB and 5
    // minutes of the resource checks, are fixed text and have to be edited by hand when those
    // limits change.
    return {
        {{},
         {{RowKind::number, "Maximum pages", Property::maxPages},
          {RowKind::scopePicker, "Crawl scope", Property::scope},
          {RowKind::stepper, "Simultaneous requests", Property::concurrency}},
         "New scans start with these settings. Agents use them too unless they ask for other "
         "values."},
        {{},
         {{RowKind::toggle, "Respect robots.txt", Property::respectRobotsTxt},
          {RowKind::toggle, "Read XML sitemaps", Property::readSitemaps},
          {RowKind::toggle, "Render JavaScript with Chromium", Property::renderJavaScript},
          {RowKind::toggle, "Check images, scripts and stylesheets", Property::checkResources}},
         "Turn off robots.txt only for websites you own. JavaScript rendering shows each page "
         "close to how Google renders it and compares it with the HTML the server sends; turn it "
         "off to analyze the served HTML only, which is faster. Resource checks request the files "
         "pages refer to on the same origin, after the pages: at most 1,000 requests, 50 MB of "
         "stylesheets and 5 minutes per scan, with no cookies or credentials."},
        {"Content length heuristics",
         {{RowKind::number, "Minimum title length", Property::minTitleLength},
          {RowKind::number, "Minimum meta description length", Property::minDescriptionLength},
          {RowKind::number, "Minimum words of visible text", Property::minWordCount}},
         "Vantorel's own minimums, not Google rules: Google documents no minimum title or "
         "description length and has no preferred word count. Lengths are in characters (title "
         "up to " +
             upper(Property::minTitleLength) + ", description up to " +
             upper(Property::minDescriptionLength) + "), words up to " +
             locale.groupedInteger(CrawlerSettings::range(Property::minWordCount).upper) +
             ". 0 turns a check off. Each finding records the minimum it was compared with."},
        {"Internal links heuristic",
         {{RowKind::number, "Report pages linked from at most",
           Property::maxSingleLinkFollowedPages}},
         quotedTitle(IssueCode::internalInboundSingleLink) +
             " reports pages that this many other crawled pages (or fewer, but at least one) "
             "link to with a followed link, and none with nofollow. Vantorel's own heuristic: "
             "Google asks for a link from at least one other page and names no ideal number. Up "
             "to " +
             upper(Property::maxSingleLinkFollowedPages) +
             "; 0 turns the check off. Each scan keeps the value it used."},
        {"URL parameters heuristic",
         {{RowKind::number, "Report URLs with more query parameters than",
           Property::maxQueryParameters}},
         quotedTitle(IssueCode::urlManyParameters) +
             " reports page URLs whose query has more entries than this. Vantorel's own "
             "heuristic, not a Google limit: Google asks for as few parameters as you can and "
             "names no number. Up to " +
             upper(Property::maxQueryParameters) +
             "; 0 turns the check off. Parameter values are never recorded. Each scan keeps the "
             "value it used."},
        {"Large HTML heuristic",
         {{RowKind::number, "Report HTML larger than (KB)", Property::largeHTMLKilobytes}},
         quotedTitle(IssueCode::htmlLarge) +
             " reports pages whose uncompressed HTML body is larger than this (1 KB = 1,000 "
             "bytes). Vantorel's own heuristic: no search engine documents a size; the default "
             "is half of Googlebot's documented 2 MB fetch limit, which has its own check. Up to " +
             upper(Property::largeHTMLKilobytes) +
             " KB; 0 turns the check off. Each scan keeps the value it used."},
    };
}

// Covers the properties held as integers. Scope and the toggles fall to the default and give 0,
// which looks the same as a stored 0, so the caller has to pick the function by the row's kind.
std::int64_t CrawlerSettingsForm::integerValue(const CrawlerSettings& settings, Property property) {
    switch (property) {
    case Property::maxPages:
        return settings.maxPages();
    case Property::concurrency:
        return settings.concurrency();
    case Property::minTitleLength:
        return settings.minTitleLength();
    case Property::minDescriptionLength:
        return settings.minDescriptionLength();
    case Property::minWordCount:
        return settings.minWordCount();
    case Property::maxSingleLinkFollowedPages:
        return settings.maxSingleLinkFollowedPages();
    case Property::maxQueryParameters:
        return settings.maxQueryParameters();
    case Property::largeHTMLKilobytes:
        return settings.largeHTMLKilobytes();
    default:
        return 0;
    }
}

// Formats with the locale's grouping: 1500 becomes "1,500" where the comma groups thousands.
// commitNumber should get the same locale, so that it can read this text back.
std::string CrawlerSettingsForm::numberText(const CrawlerSettings& settings, Property property,
                                            const LocaleServices& locale) {
    return locale.groupedInteger(integerValue(settings, property));
}

// Parses first and then hands the number to the setter for the property. No range check happens
// here; that is left to CrawlerSettings, so the field should be refilled from numberText
// afterwards instead of keeping what was typed.
void CrawlerSettingsForm::commitNumber(CrawlerSettings& settings, Property property,
                                       std::string_view text, const LocaleServices& locale) {
    const std::optional<std::int64_t> value = locale.parseInteger(text);
    // Without a parsed value no setter runs and the stored number stands. A typed 0 is not a
    // failure: the optional holds 0 and still tests true, so it reaches the setter, as the checks
    // that 0 turns off require.
    if (!value)
        return;
    switch (property) {
    case Property::maxPages:
        settings.setMaxPages(*value);
        return;
    case Property::concurrency:
        settings.setConcurrency(*value);
        return;
    case Property::minTitleLength:
        settings.setMinTitleLength(*value);
        return;
    case Property::minDescriptionLength:
        settings.setMinDescriptionLength(*value);
        return;
    case Property::minWordCount:
        settings.setMinWordCount(*value);
        return;
    case Property::maxSingleLinkFollowedPages:
        settings.setMaxSingleLinkFollowedPages(*value);
        return;
    case Property::maxQueryParameters:
        settings.setMaxQueryParameters(*value);
        return;
    case Property::largeHTMLKilobytes:
        settings.setLargeHTMLKilobytes(*value);
        return;
    // Scope and toggle properties end here: the number was parsed but is dropped without a report.
    default:
        return;
    }
}

// Gives false for a property that is not a toggle, so false alone does not prove that a switch is
// off.
bool CrawlerSettingsForm::boolValue(const CrawlerSettings& settings, Property property) {
    switch (property) {
    case Property::respectRobotsTxt:
        return settings.respectRobotsTxt();
    case Property::readSitemaps:
        return settings.readSitemaps();
    case Property::renderJavaScript:
        return settings.renderJavaScript();
    case Property::checkResources:
        return settings.checkResources();
    default:
        return false;
    }
}

// Counterpart of boolValue with the same four cases. A toggle added to only one of the two would
// either ignore clicks or not show its stored state.
void CrawlerSettingsForm::setBool(CrawlerSettings& settings, Property property, bool value) {
    switch (property) {
    case Property::respectRobotsTxt:
        settings.setRespectRobotsTxt(value);
        return;
    case Property::readSitemaps:
        settings.setReadSitemaps(value);
        return;
    case Property::renderJavaScript:
        settings.setRenderJavaScript(value);
        return;
    case Property::checkResources:
        settings.setCheckResources(value);
        return;
    default:
        return;
    }
}

std::string CrawlerSettingsForm::stepperLabel(const CrawlerSettings& settings) {
    return "Simultaneous requests: " + std::to_string(settings.concurrency());
}

// The comparison is strict, so the button goes off at the limit itself: with a range of 1 to 10, a
// value of 2 can still go down and 1 cannot.
bool CrawlerSettingsForm::canDecrementConcurrency(const CrawlerSettings& settings) {
    return settings.concurrency() > CrawlerSettings::range(Property::concurrency).lower;
}

// Mirror of the check above: in a range of 1 to 10, 9 can still go up and 10 cannot.
bool CrawlerSettingsForm::canIncrementConcurrency(const CrawlerSettings& settings) {
    return settings.concurrency() < CrawlerSettings::range(Property::concurrency).upper;
}

} // namespace vantorel
