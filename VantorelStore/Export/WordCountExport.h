#pragma once

// The export view of a page's word count, for the HTML as served and for the
// rendered document, with the counting method's identifier, and the two
// pages-CSV cells. Every key is written; an absent count is null.

#include <VantorelCore/JSON/JSON.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageSnapshot;
struct WordCount;

struct WordCountExport {
    struct Counts {
        std::int64_t words = 0;
        std::int64_t ideographicCharacters = 0;
        std::int64_t unsegmentedRuns = 0;

        static Counts make(const WordCount& count);

        bool operator==(const Counts&) const = default;
        Json toJSON() const;
    };

    std::optional<Counts> served;
    std::optional<Counts> rendered; // always absent for a page that was not rendered

    static WordCountExport make(const PageSnapshot& page);

    static constexpr std::array<std::string_view, 2> csvHeaders{"word_count", "raw_word_count"};
    // The page's own word total, then the served HTML's of a rendered page.
    static std::vector<std::string> csvCells(const PageSnapshot& page);

    bool operator==(const WordCountExport&) const = default;
    // Adds "algorithm", the same for every page.
    Json toJSON() const;
};

} // namespace vantorel
