/*
 * Sorts a page's document facts into a served and a rendered side, and writes them as JSON or as
 * CSV cells. Whether the page has a raw part decides which facts go where. The CSV cells skip this
 * split and read the page's own facts directly.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/LanguageTag.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/DocumentFactsExport.h>
#include <VantorelStore/Export/ExportJSON.h>

namespace vantorel {

namespace {

// Turns missing facts into a missing entry, so they are not exported as counts of zero.
std::optional<DocumentFactsExport::Entry> entry(const std::optional<DocumentFacts>& facts) {
    if (!facts)
        return std::nullopt;
    return DocumentFactsExport::Entry::make(*facts);
}

} // namespace

DocumentFactsExport::Entry DocumentFactsExport::Entry::make(const DocumentFacts& facts) {
    Entry entry{.titleCount = facts.titleCount,
                .titles = facts.titles,
                .metaDescriptionCount = facts.metaDescriptionCount,
                .metaDescriptions = facts.metaDescriptions,
                .htmlLang = facts.htmlLang,
                .viewportCount = facts.viewportCount,
                .viewport = facts.viewport,
                .emptyH1Count = facts.emptyH1Count};
    // Stays empty when there is no language to check, so a blank value is not reported as invalid.
    if (const auto lang = facts.trimmedHTMLLang())
        entry.htmlLangValid = LanguageTag::isValid(*lang);
    return entry;
}

Json DocumentFactsExport::Entry::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "title_count", titleCount);
    ExportJSON::put(json, "titles", titles);
    ExportJSON::put(json, "meta_description_count", metaDescriptionCount);
    ExportJSON::put(json, "meta_descriptions", metaDescriptions);
    ExportJSON::put(json, "html_lang", htmlLang);
    ExportJSON::put(json, "html_lang_valid", htmlLangValid);
    ExportJSON::put(json, "viewport_count", viewportCount);
    ExportJSON::put(json, "viewport", viewport);
    ExportJSON::put(json, "empty_h1_count", emptyH1Count);
    return json;
}

DocumentFactsExport DocumentFactsExport::make(const PageSnapshot& page) {
    // With a raw part, its facts are the served ones and the page's own are the rendered ones.
    // Without it, the page's own facts count as served.
    if (page.raw)
        return {entry(page.raw->documentFacts), entry(page.documentFacts)};
    return {entry(page.documentFacts), std::nullopt};
}

std::vector<std::string> DocumentFactsExport::csvCells(const PageSnapshot& page) {
    // Sized from the headers, so the row keeps its columns even without facts; CSVWriter does not
    // pad rows.
    if (!page.documentFacts)
        return std::vector<std::string>(csvHeaders.size());
    const DocumentFacts& facts = *page.documentFacts;
    // The order must follow csvHeaders.
    return {Text::integerText(facts.titleCount), Text::integerText(facts.metaDescriptionCount),
            facts.htmlLang.value_or(""), facts.viewport.value_or(""),
            Text::integerText(facts.emptyH1Count)};
}

Json DocumentFactsExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "served", served);
    ExportJSON::put(json, "rendered", rendered);
    return json;
}

} // namespace vantorel
