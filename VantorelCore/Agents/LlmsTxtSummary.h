#pragma once

// What a site's llms.txt answer holds, measured against the llms.txt
// proposal's shape: an H1 title, an optional summary blockquote, and lists of
// links under H2 sections. One pass over the lines; the links themselves are
// neither kept nor checked.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct LlmsTxtSummary {
    static constexpr std::int64_t sectionNameLimit = 20;

    // The answer is an HTML page; every other field then keeps its empty value.
    bool servedAsHTML = false;
    // The text after "# " on the first content line; absent when that line
    // is no H1 title.
    std::optional<std::string> title;
    bool hasSummary = false;           // the first content line after the title is a blockquote
    std::vector<std::string> sections; // H2 names in order, at most sectionNameLimit
    std::int64_t sectionCount = 0;     // every H2, beyond the limit too
    std::int64_t linkCount = 0;        // link list items inside H2 sections
    // A heading or a link list item anywhere outside code fences.
    bool hasMarkdownStructure = false;
    // Only without a title: the first non-blank line as written, cut to the
    // evidence text limit; firstLineLength is its whole length in characters
    // when it was cut.
    std::optional<std::string> firstLine;
    std::optional<std::int64_t> firstLineLength;

    bool operator==(const LlmsTxtSummary&) const = default;

    // `body` is the answer's bytes; `mediaType` the Content-Type before its
    // first ";", trimmed and lower-cased, as the caller has it. Never fails:
    // invalid bytes are repaired.
    static LlmsTxtSummary summarize(std::string_view body,
                                    std::optional<std::string_view> mediaType);

    // A summary from its fields; without hasMarkdownStructure it counts as
    // present when there is a title, a section or a link.
    static LlmsTxtSummary make(bool servedAsHTML, std::optional<std::string> title, bool hasSummary,
                               std::vector<std::string> sections, std::int64_t sectionCount,
                               std::int64_t linkCount,
                               std::optional<bool> hasMarkdownStructure = std::nullopt,
                               std::optional<std::string> firstLine = std::nullopt,
                               std::optional<std::int64_t> firstLineLength = std::nullopt);

    // Not HTML, and it opens with an H1 title.
    bool isRecognizedFormat() const { return !servedAsHTML && title.has_value(); }

    Json toJSON() const;
    static LlmsTxtSummary fromJSON(const Json& json);
};

} // namespace vantorel
