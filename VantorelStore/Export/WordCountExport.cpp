/*
 * Exports the word counts of a page as served and rendered JSON objects and as two CSV cells, both
 * read straight from the snapshot.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/WordCountExport.h>

namespace vantorel {

namespace {

std::optional<WordCountExport::Counts> counts(const std::optional<WordCount>& count) {
    if (!count)
        return std::nullopt;
    return WordCountExport::Counts::make(*count);
}

// An absent count gives an empty cell, which keeps it apart from a count of zero.
std::string wordsCell(const std::optional<WordCount>& count) {
    return count ? Text::integerText(count->words) : std::string();
}

} // namespace

WordCountExport::Counts WordCountExport::Counts::make(const WordCount& count) {
    return {count.words, count.ideographs, count.unsegmentedRuns};
}

Json WordCountExport::Counts::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "words", words);
    ExportJSON::put(json, "ideographic_characters", ideographicCharacters);
    ExportJSON::put(json, "unsegmented_runs", unsegmentedRuns);
    return json;
}

WordCountExport WordCountExport::make(const PageSnapshot& page) {
    // Without raw the page's own count is the served one; with raw it is the rendered one.
    if (page.raw)
        return {counts(page.raw->wordCount), counts(page.wordCount)};
    return {counts(page.wordCount), std::nullopt};
}

std::vector<std::string> WordCountExport::csvCells(const PageSnapshot& page) {
    // The page's own count comes first, whichever kind it is, and the raw count second. A page
    // with 450 words and 120 in raw gives 450 and 120; without raw the second cell is empty.
    return {wordsCell(page.wordCount), page.raw ? wordsCell(page.raw->wordCount) : std::string()};
}

Json WordCountExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "served", served);
    ExportJSON::put(json, "rendered", rendered);
    ExportJSON::put(json, "algorithm", std::string(WordCount::algorithm));
    return json;
}

} // namespace vantorel
