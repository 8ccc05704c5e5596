/*
 * Turns one crawled page into the titled sections of its detail view, as finished texts.
 * pageDetailSections is the one function visible outside, and it calls the builders below in
 * display order, each of which fills and returns its own list. They share no state: what they read
 * comes in through the page snapshot, the findings, the optional crawl facts and indexing status,
 * the time and the locale services. An absent value either drops its row or becomes a fixed word
 * such as "Missing" or "None", depending on the row.
 */
#include <VantorelCore/Agents/AgentPageDirectives.h>
#include <VantorelCore/Agents/ContentSignalHeader.h>
#include <VantorelCore/CrawlFacts/AgentURLVerdicts.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Display/PageDetailTexts.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/PageDetailSections.h>

#include <algorithm>

namespace vantorel {

namespace {

using Rows = std::vector<FactRowContent>;

void addRow(Rows& rows, std::string label, std::string value) {
    rows.push_back({.label = std::move(label), .value = std::move(value)});
}

// Only an absent value drops the row. A string that is present but empty still makes a row, with
// nothing beside its label.
void addRowIfPresent(Rows& rows, std::string label, const std::optional<std::string>& value) {
    if (value)
        addRow(rows, std::move(label), *value);
}

// "Home (4 characters)"; the length counts what a reader sees as characters.
std::string lengthText(const std::optional<std::string>& text) {
    // "Missing" stands for an absent text only. An empty one falls through and is shown with its
    // count, so the two cases stay distinguishable.
    if (!text)
        return "Missing";
    return *text + " (" + Text::countedText(Text::graphemeCount(*text), "character", "characters") +
           ")";
}

// The two forms serve a sentence that holds two answers: the first opens the value and the second
// stands inside it, as in "Yes in served HTML, no after rendering".
std::string yesNo(bool value, bool capitalised) {
    if (capitalised)
        return value ? "Yes" : "No";
    return value ? "yes" : "no";
}

// Rows appear in the order they are added, so moving a block here moves it on the screen. `now` is
// used only for the retry text, and a missing `status` leaves out the indexing row.
Rows responseRows(const PageSnapshot& page, const CrawlFacts* facts,
                  const std::optional<PageIndexingStatus>& status, Date now) {
    Rows rows;
    addRow(rows, "Status", page.statusSummary());
    addRowIfPresent(rows, "Retry", page.rateLimitSummary(now));
    // The comparison is on the exact strings, so addresses that differ only in a trailing slash
    // also get the row.
    if (page.finalURL != page.url)
        addRow(rows, "Final URL", page.finalURL);
    addRow(rows, "Indexability", PageIndexability::forPage(page).summary());
    if (status)
        rows.push_back({.label = "Page indexing",
                        .value = status->summary(),
                        .help = std::string(PageIndexingStatus::explanation)});
    // Each line gets its own row under the same label, so a page with three redirect lines shows
    // "Redirect" three times, in the order the page gives them.
    for (std::string& line : page.redirectDetailLines())
        addRow(rows, "Redirect", std::move(line));
    for (std::string& line : page.metaRefreshDescriptions())
        addRow(rows, "Meta refresh", std::move(line));
    addRowIfPresent(rows, "Content type", page.contentType);
    addRowIfPresent(rows, "Size", page.responseSizeSummary());
    addRowIfPresent(rows, "Compression", page.contentEncodingSummary());
    addRowIfPresent(rows, "Resources", page.mixedContentSummary());
    addRowIfPresent(rows, "Structured data types", PageDetailTexts::structuredDataTypesText(page));
    // Without facts neither row can be worked out. Both ask about page.url, the address before
    // redirects, not about finalURL.
    if (facts) {
        addRowIfPresent(rows, "robots.txt", facts->robotsExplanations(page.url));
        addRowIfPresent(rows, "AI agents", agentRobotsSummary(*facts, page.url));
    }
    addRowIfPresent(rows, "Content-Signal", contentSignalHeaderSummary(page));
    addRowIfPresent(rows, "AI answers", agentDirectivesSummary(page));
    // Without a status the fetch error is already the status text.
    if (page.statusCode != 0)
        addRowIfPresent(rows, "Note", page.fetchError);
    addRowIfPresent(rows, "JavaScript rendering", page.renderError);
    // An absent list and an empty one both mean no row; without the second test an empty list
    // would leave a label with no value.
    if (page.truncated && !page.truncated->empty()) {
        std::vector<std::string_view> kinds;
        for (const Truncation kind : *page.truncated)
            kinds.push_back(rawValue(kind));
        addRow(rows, "Cut short", joinedText(kinds, ", "));
    }
    return rows;
}

Rows metadataRows(const PageSnapshot& page) {
    Rows rows;
    addRow(rows, "Title", lengthText(page.title));
    addRow(rows, "Description", lengthText(page.metaDescription));
    addRow(rows, "Canonical",
           CanonicalLink::evidenceText(page.canonicalLinkElements(), page.canonicalLinkHeaders()));
    addRow(rows, "Robots", page.robotsDirectives().displayText());
    for (DocumentFacts::DetailLine& line : page.documentFactsLines())
        addRow(rows, std::move(line.label), std::move(line.value));
    // All alternates share one row, one per line in the page's order, such as "en: /en" above "de:
    // /de".
    if (!page.hreflang.empty()) {
        std::vector<std::string> lines;
        for (const PageSnapshot::HreflangAlternate& entry : page.hreflang)
            lines.push_back(entry.lang + ": " + entry.href);
        addRow(rows, "hreflang", joinedText(lines, "\n"));
    }
    std::vector<std::string> properties;
    // Only the property names are listed, not their values. Sorting them afterwards makes the text
    // independent of the order in which the container yields them.
    for (const auto& [property, value] : page.openGraph)
        properties.push_back(property);
    Text::sortInStandardOrder(properties);
    addRow(rows, "Open Graph", properties.empty() ? "None" : joinedText(properties, ", "));
    for (PageDetailTexts::Row& row : PageDetailTexts::socialTagsSummary(page))
        addRow(rows, std::move(row.title), std::move(row.text));
    const auto blocks = static_cast<std::int64_t>(page.jsonLD.size());
    addRow(rows, "JSON-LD", blocks == 0 ? "None" : Text::countedText(blocks, "block", "blocks"));
    return rows;
}

// The result is a variant: a page without headings gives the fixed word, not an empty list. Longer
// lists stop at pageDetailMaxHeadings, so of 55 headings the first 40 are shown.
PageDetailSection::Content headingsContent(const PageSnapshot& page) {
    if (page.headings.empty())
        return SecondaryText{"No headings"};
    std::vector<HeadingLine> lines;
    const std::size_t shown = std::min(page.headings.size(), pageDetailMaxHeadings);
    for (std::size_t i = 0; i < shown; ++i) {
        const PageSnapshot::Heading& heading = page.headings[i];
        // A level 3 heading reads "H3", two spaces and its text, and is indented (3 - 1) × 10 = 20
        // pixels. The lower bound of 0 matters for a level below 1, which would otherwise give a
        // negative indent.
        lines.push_back(
            {.text = "H" + Text::integerText(heading.level) + "  " + heading.text,
             .indent = static_cast<int>(std::max<std::int64_t>(heading.level - 1, 0)) * 10});
    }
    return lines;
}

// Sets the HTML as served beside the document after rendering: `served` supplies the first side
// and the page's own fields the second. Only the noindex row takes its served side from the page,
// through servedRobotsDirectives.
Rows servedVersusRenderedRows(const PageSnapshot& page, const PageSnapshot::RawHTML& served,
                              const LocaleServices& locale) {
    Rows rows;
    // Three cases are kept apart here: no title is "Missing", a title without text is "Empty", and
    // anything else is shown as it stands, without the length that the metadata rows add.
    addRow(rows, "Title in served HTML",
           !served.title ? "Missing" : (served.title->empty() ? "Empty" : *served.title));
    // The empty second argument leaves out canonical headers, since this row speaks of the HTML
    // alone; metadataRows passes both sources.
    addRow(rows, "Canonical in served HTML",
           CanonicalLink::evidenceText(served.canonicalLinkElements(), {}));
    // Takes the first level 1 heading in list order and ignores later ones. "None" means there is
    // no such heading; one with empty text gives an empty value.
    const auto firstH1 = std::find_if(served.headings.begin(), served.headings.end(),
                                      [](const PageSnapshot::Heading& h) { return h.level == 1; });
    addRow(rows, "H1 in served HTML", firstH1 == served.headings.end() ? "None" : firstH1->text);
    addRow(rows, "noindex",
           yesNo(page.servedRobotsDirectives().isNoindex(), true) + " in served HTML, " +
               yesNo(page.robotsDirectives().isNoindex(), false) + " after rendering");
    // An unknown rendered length counts as 0.
    addRow(rows, "Visible text",
           locale.groupedCount(served.textLength, "character", "characters") + " served, " +
               locale.groupedInteger(page.textLength.value_or(0)) + " rendered");
    std::int64_t inBoth = 0;
    std::int64_t onlyRendered = 0;
    std::int64_t onlyServed = 0;
    // Links without a source are skipped, so the three counts can add up to less than the "Links"
    // row of contentRows. Of 10 links with 5 in both, 2 rendered, 1 raw and 2 without a source,
    // this row accounts for 8 and the other says 10.
    for (const PageSnapshot::Link& link : page.links) {
        if (!link.source)
            continue;
        // There is no default case, so a value added to LinkSource needs its own case here or its
        // links go uncounted.
        switch (*link.source) {
        case LinkSource::both:
            ++inBoth;
            break;
        case LinkSource::rendered:
            ++onlyRendered;
            break;
        case LinkSource::raw:
            ++onlyServed;
            break;
        }
    }
    addRow(rows, "Links",
           locale.groupedInteger(inBoth) + " in both, " + locale.groupedInteger(onlyRendered) +
               " only after rendering, " + locale.groupedInteger(onlyServed) +
               " removed by scripts");
    addRow(rows, "JSON-LD",
           Text::integerText(static_cast<std::int64_t>(served.jsonLD.size())) + " served, " +
               Text::integerText(static_cast<std::int64_t>(page.jsonLD.size())) + " rendered");
    addRowIfPresent(rows, "Script navigation", page.renderedURL);
    return rows;
}

Rows contentRows(const PageSnapshot& page, const LocaleServices& locale) {
    Rows rows;
    addRowIfPresent(rows, "Words", PageDetailTexts::wordCountText(page));
    addRow(rows, "Links", locale.groupedInteger(static_cast<std::int64_t>(page.links.size())));
    // The served HTML is where the protection markup is written; the
    // rendered document has usually been decoded by the script already.
    std::optional<EmailProtectionMarkup> markup = page.emailProtection;
    // The served copy replaces the page's markup only when it has some itself. Otherwise the
    // page's own stands, and when neither has any the row is left out.
    if (page.raw && page.raw->emailProtection)
        markup = page.raw->emailProtection;
    if (markup)
        addRow(rows, "Protected email (Cloudflare)",
               locale.groupedCount(markup->protectedLinks, "link", "links") + ", " +
                   locale.groupedCount(markup->encodedElements, "encoded address",
                                       "encoded addresses") +
                   ", decode script " + (markup->decodeScript ? "present" : "missing") +
                   ". Not crawled; not a broken link.");
    // An empty alt attribute is a deliberate "decorative" mark, not a missing one.
    const auto withoutAlt = std::count_if(page.images.begin(), page.images.end(),
                                          [](const PageSnapshot::Image& i) { return !i.alt; });
    // With three images whose alt is "Logo", empty and absent, the value is "3, 1 without alt
    // text".
    addRow(rows, "Images",
           locale.groupedInteger(static_cast<std::int64_t>(page.images.size())) + ", " +
               locale.groupedInteger(withoutAlt) + " without alt text");
    return rows;
}

// Keeps the order it is given, so the caller must pass the findings already sorted. The title
// comes from the catalog entry of the issue code, the detail from the finding itself.
PageDetailSection::Content issuesContent(const std::vector<Finding>& findings) {
    if (findings.empty())
        return SecondaryText{"None"};
    std::vector<FindingLine> lines;
    lines.reserve(findings.size());
    for (const Finding& finding : findings)
        lines.push_back({.severity = finding.severity,
                         .title = descriptor(finding.code).title,
                         .detail = finding.detail});
    return lines;
}

} // namespace

std::vector<PageDetailSection> pageDetailSections(const PageSnapshot& page,
                                                  const std::vector<Finding>& findings,
                                                  const CrawlFacts* facts,
                                                  const std::optional<PageIndexingStatus>& status,
                                                  Date now, const LocaleServices& locale) {
    std::vector<PageDetailSection> sections;
    sections.push_back({"Response", responseRows(page, facts, status, now)});
    // A page that is not HTML gets just two sections, the response and its issues, because the
    // builders in between describe a parsed document.
    if (page.isHTML()) {
        sections.push_back(
            {page.wasRendered() ? "Metadata (rendered)" : "Metadata", metadataRows(page)});
        sections.push_back({"Headings", headingsContent(page)});
        // The builder takes the served HTML by reference, so page.raw must hold a value before it
        // is dereferenced; without one the whole section is absent.
        if (page.raw)
            sections.push_back(
                {"Served HTML vs. rendered", servedVersusRenderedRows(page, *page.raw, locale)});
        sections.push_back({"Content", contentRows(page, locale)});
    }
    sections.push_back({"Issues on this page", issuesContent(findings)});
    return sections;
}

} // namespace vantorel
