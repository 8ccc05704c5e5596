#pragma once

// The word count of one document's visible text: every word, with the
// ideographs and the unsegmented runs (Thai, Lao, Khmer, Myanmar) that the
// total already includes. WordCounter makes it.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel {

struct WordCount {
    std::int64_t words = 0;
    std::int64_t ideographs = 0;      // Chinese and Japanese characters, one word each
    std::int64_t unsegmentedRuns = 0; // runs of Thai, Lao, Khmer or Myanmar text, one word each

    // Written beside the counts so that a later change of the rule shows.
    static constexpr std::string_view algorithm = "vantorel-words-1";
    // The evidence text "How words are counted".
    static constexpr std::string_view methodDescription =
        "Vantorel word count (vantorel-words-1): runs of letters, marks and digits in the page's "
        "visible text, split at spaces, punctuation, symbols, emoji and block elements; an "
        "apostrophe, hyphen, period or underscore between two of them (a comma or Arabic separator "
        "only between digits) keeps one word; each Chinese/Japanese character counts as one word; "
        "a run of Thai, Lao, Khmer or Myanmar text without spaces counts as one word.";

    // "12 words (5 Chinese/Japanese characters counted one each)".
    std::string summaryText() const;

    bool operator==(const WordCount&) const = default;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static WordCount fromJSON(const Json& json);
    static WordCount readJSON(JSONReader& in);
};

} // namespace vantorel
