// libFuzzer target for the llms.txt summary: any body, under any media type
// the caller may pass. The summary never fails and holds only what the
// body's lines give: valid UTF-8 texts of one line each, at most the stored
// number of section names, counts no larger than the lines that make them,
// a first line only without a title and within the evidence limit, and
// nothing at all beside the flag for an HTML answer. Line ends written as
// CR LF give the same summary, and its stored form reads back as the same
// value.
//
// The first byte picks the media type; the rest is the body. (Bodies long
// enough to have their first line cut would fill the corpus with slow
// inputs that differ only in length; the tests cut one.)

#include <VantorelCore/Agents/LlmsTxtSummary.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/UTF8.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using vantorel::LlmsTxtSummary;

void check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr std::array<std::optional<std::string_view>, 5> mediaTypes{
    std::nullopt, "text/plain", "text/markdown", "text/html", "application/xhtml+xml"};

// A title or a section name: one line, not blank, trimmed.
void checkName(const std::string& name) {
    check(vantorel::Text::isValidUTF8(name));
    check(!name.empty() && name.find('\n') == std::string::npos);
    for (const char end : {name.front(), name.back()})
        check(end != ' ' && end != '\t');
}

bool holdsLineBreak(std::string_view text) {
    for (const std::string_view lineBreak :
         {"\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        if (text.find(lineBreak) != std::string_view::npos)
            return true;
    }
    return false;
}

std::string withCRLF(std::string_view body) {
    std::string converted;
    for (const char c : body) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto mediaType = mediaTypes[data[0] % mediaTypes.size()];
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    const LlmsTxtSummary summary = LlmsTxtSummary::summarize(body, mediaType);
    check(LlmsTxtSummary::summarize(body, mediaType) == summary);
    check(LlmsTxtSummary::fromJSON(vantorel::parseStoredJSON(
              vantorel::writeJSON(summary.toJSON(), {.escapeSlashes = true}))) == summary);
    check(LlmsTxtSummary::summarize(withCRLF(body), mediaType) == summary);

    if (mediaType && (*mediaType == "text/html" || *mediaType == "application/xhtml+xml"))
        check(summary.servedAsHTML);
    if (summary.servedAsHTML) {
        check(summary == LlmsTxtSummary{.servedAsHTML = true});
        return 0;
    }

    if (summary.title)
        checkName(*summary.title);
    check(static_cast<std::int64_t>(summary.sections.size()) ==
          std::min(summary.sectionCount, LlmsTxtSummary::sectionNameLimit));
    for (const auto& section : summary.sections)
        checkName(section);
    check(!summary.hasSummary || summary.title);
    if (summary.title || summary.sectionCount > 0)
        check(summary.hasMarkdownStructure);
    check(summary.linkCount == 0 || summary.sectionCount > 0);
    // Each line is the title, the summary, a section or a link, or none.
    const auto lines = static_cast<std::int64_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    check((summary.title ? 1 : 0) + (summary.hasSummary ? 1 : 0) + summary.sectionCount +
              summary.linkCount <=
          lines);

    if (summary.firstLine) {
        const std::string& firstLine = *summary.firstLine;
        check(!summary.title);
        check(vantorel::Text::isValidUTF8(firstLine));
        check(firstLine.size() <= vantorel::EvidenceItem::maxStringBytes);
        check(!holdsLineBreak(firstLine));
        // Written as the body has it, repaired.
        check(vantorel::Text::decodeUTF8Replacing(body).find(firstLine) != std::string::npos);
    }
    if (summary.firstLineLength)
        check(summary.firstLine &&
              *summary.firstLineLength > vantorel::Text::graphemeCount(*summary.firstLine));
    return 0;
}
