/*
 * Builds short display texts from a page snapshot. Missing facts give no text or no rows, which
 * callers can tell apart from facts that were gathered and came out empty. Where the served HTML
 * was measured as well, its value is added only if it differs, so that equal values are not shown
 * twice.
 */
#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelCore/Display/PageDetailTexts.h>
#include <VantorelCore/Page/SocialMetadata.h>
#include <VantorelCore/Text/Numbers.h>

#include <set>

namespace vantorel::PageDetailTexts {

namespace {

constexpr std::size_t maxNamedTypes = 10;

} // namespace

std::optional<std::string> wordCountText(const PageSnapshot& page) {
    if (!page.wordCount)
        return std::nullopt;
    std::string text = page.wordCount->summaryText();
    // wasRendered() is tested before page.raw is dereferenced, so it must be true only when raw is
    // present. Only the number of words is compared.
    if (page.wasRendered() && page.raw->wordCount &&
        page.raw->wordCount->words != page.wordCount->words)
        text += " after rendering; " + Text::integerText(page.raw->wordCount->words) +
                " in the served HTML";
    return text;
}

std::optional<std::string> structuredDataTypesText(const PageSnapshot& page) {
    if (!page.pageTypeFacts)
        return std::nullopt;
    const PageTypeFacts& facts = *page.pageTypeFacts;
    // One set for all three syntaxes, so a type declared in both JSON-LD and microdata is named
    // and counted once.
    std::set<std::string> names; // distinct, ascending
    if (facts.jsonLDTypes)
        names.insert(facts.jsonLDTypes->begin(), facts.jsonLDTypes->end());
    names.insert(facts.microdataTypes.begin(), facts.microdataTypes.end());
    names.insert(facts.rdfaTypes.begin(), facts.rdfaTypes.end());
    if (names.empty())
        return "None";

    std::string text;
    std::size_t named = 0;
    for (const auto& name : names) {
        if (named == maxNamedTypes)
            break;
        if (named > 0)
            text += ", ";
        // Type names come from the page: invisible characters are shown.
        text += EvidenceDisplay::visualizingControlCharacters(name);
        ++named;
    }
    // The subtraction is unsigned and is valid only under this condition. Twelve distinct types
    // give ten names and " and 2 more"; exactly ten give no ending.
    if (names.size() > maxNamedTypes)
        text += " and " +
                Text::integerText(static_cast<std::int64_t>(names.size() - maxNamedTypes)) +
                " more";
    return text;
}

std::vector<Row> socialTagsSummary(const PageSnapshot& page) {
    if (!page.socialTags)
        return {};
    const auto analysed = SocialMetadata{*page.socialTags}.summary();
    std::optional<SocialMetadata::Summary> served;
    if (page.raw && page.raw->socialTags)
        served = SocialMetadata{*page.raw->socialTags}.summary();
    // Each row is compared on its own, so one may mention the served HTML while the other does
    // not.
    return {
        {"Open Graph tags",
         combinedSummaryText(analysed.openGraph,
                             served ? std::optional(served->openGraph) : std::nullopt)},
        {"X card",
         combinedSummaryText(analysed.xCard, served ? std::optional(served->xCard) : std::nullopt)},
    };
}

std::string combinedSummaryText(std::string_view analysed,
                                const std::optional<std::string>& served) {
    std::string text(analysed);
    // The finished texts are compared, not the tags behind them: tags that differ but summarise
    // alike add nothing.
    if (served && *served != analysed)
        text += "; served HTML: " + *served;
    return text;
}

} // namespace vantorel::PageDetailTexts
