#pragma once

// What a site's llms.txt answer holds, measured against the llms.txt
// proposal's shape: an H1 title, an optional summary blockquote and lists of
// links under H2 sections. Stored in the llms.txt discovery probe.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct LlmsTxtSummary {
    static constexpr std::size_t sectionNameLimit = 20;

    // An HTML page, not a text file; every other field then keeps its empty value.
    bool servedAsHTML = false;
    std::optional<std::string> title;
    bool hasSummary = false;
    std::vector<std::string> sections; // the first sectionNameLimit H2 names
    std::int64_t sectionCount = 0;     // all of them
    std::int64_t linkCount = 0;
    bool hasMarkdownStructure = false;
    // Only without a title: the first non-blank line, untrimmed, at most
    // 16384 UTF-8 bytes, with its whole length in characters when it was cut.
    std::optional<std::string> firstLine;
    std::optional<std::int64_t> firstLineLength;

    bool operator==(const LlmsTxtSummary&) const = default;

    Json toJSON() const;
    static LlmsTxtSummary fromJSON(const Json& json);
};

} // namespace vantorel
