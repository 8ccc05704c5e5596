#pragma once

// The export view of a page's document facts (titles, meta descriptions,
// <html lang> and its validity, viewport, empty <h1>), for the HTML as
// served and for the rendered document, and the five pages-CSV cells read
// from the page's own facts. Every key is written; an absent value is null.

#include <VantorelCore/JSON/JSON.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct DocumentFacts;
struct PageSnapshot;

struct DocumentFactsExport {
    struct Entry {
        std::int64_t titleCount = 0;
        std::vector<std::string> titles;
        std::int64_t metaDescriptionCount = 0;
        std::vector<std::string> metaDescriptions;
        std::optional<std::string> htmlLang; // as recorded, white space included
        // The trimmed value checked as a language tag; absent when blank.
        std::optional<bool> htmlLangValid;
        std::int64_t viewportCount = 0;
        std::optional<std::string> viewport;
        std::int64_t emptyH1Count = 0;

        static Entry make(const DocumentFacts& facts);

        bool operator==(const Entry&) const = default;
        Json toJSON() const;
    };

    std::optional<Entry> served;
    std::optional<Entry> rendered; // always absent for a page that was not rendered

    static DocumentFactsExport make(const PageSnapshot& page);

    static constexpr std::array<std::string_view, 5> csvHeaders{
        "title_count", "meta_description_count", "html_lang", "viewport", "empty_h1_count"};
    // From the page's own facts (the rendered document's when it was
    // rendered); five empty cells without facts.
    static std::vector<std::string> csvCells(const PageSnapshot& page);

    bool operator==(const DocumentFactsExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
