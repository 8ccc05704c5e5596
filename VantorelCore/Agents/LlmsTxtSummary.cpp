#include <VantorelCore/Agents/LlmsTxtSummary.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>

namespace vantorel {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Prefixes are tested on whole characters: "#" followed by a combining mark
// is another character and does not start a heading.
bool startsWithCharacters(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix))
        return false;
    if (line.size() == prefix.size())
        return true;
    return Text::graphemePrefix(line, Text::graphemeCount(prefix)).size() == prefix.size();
}

std::string_view trimCarriageReturns(std::string_view line) {
    while (!line.empty() && line.front() == '\r')
        line.remove_prefix(1);
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// "- [Name](url)": a list marker, then a Markdown link. Numbered items and
// bare URLs do not count.
bool isLinkListItem(std::string_view line) {
    if (!(startsWithCharacters(line, "-") || startsWithCharacters(line, "*") ||
          startsWithCharacters(line, "+")))
        return false;
    const std::string_view rest = Text::trimWhitespace(line.substr(1));
    if (!rest.starts_with("["))
        return false;
    const auto linkStart = rest.find("](");
    if (linkStart == std::string_view::npos)
        return false;
    return rest.find(')', linkStart + 2) != std::string_view::npos;
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' ||
           c == U'\u2028' || c == U'\u2029';
}

// The first piece between line breaks that is not blank, as written.
std::optional<std::string_view> firstNonBlankLine(std::string_view text) {
    std::size_t pieceBegin = 0;
    std::size_t offset = 0;
    while (true) {
        const std::size_t before = offset;
        const auto codePoint = Text::nextCodePoint(text, offset);
        if (!codePoint || isLineBreak(*codePoint)) {
            const std::string_view piece = text.substr(pieceBegin, before - pieceBegin);
            if (!Text::trimWhitespace(piece).empty())
                return piece;
            if (!codePoint)
                return std::nullopt;
            pieceBegin = offset;
        }
    }
}

struct LineWalk {
    bool inFence = false;
    bool seenFirstLine = false;
    bool afterTitle = false;
    bool inSection = false;
};

void readLine(std::string_view line, LineWalk& walk, LlmsTxtSummary& summary) {
    if (startsWithCharacters(line, "```") || startsWithCharacters(line, "~~~")) {
        walk.inFence = !walk.inFence;
        walk.seenFirstLine = true;
        walk.afterTitle = false;
        return;
    }
    if (walk.inFence || line.empty())
        return;

    const bool linkItem = isLinkListItem(line);
    if (startsWithCharacters(line, "#") || linkItem)
        summary.hasMarkdownStructure = true;

    if (!walk.seenFirstLine) {
        if (startsWithCharacters(line, "# ")) {
            const std::string_view candidate = Text::trimWhitespace(line.substr(2));
            if (!candidate.empty()) {
                summary.title = std::string(candidate);
                walk.afterTitle = true;
            }
        }
        walk.seenFirstLine = true;
        return;
    }
    if (walk.afterTitle && startsWithCharacters(line, ">")) {
        summary.hasSummary = true;
        walk.afterTitle = false;
        return;
    }
    if (startsWithCharacters(line, "## ")) {
        const std::string_view name = Text::trimWhitespace(line.substr(3));
        if (!name.empty()) {
            ++summary.sectionCount;
            if (static_cast<std::int64_t>(summary.sections.size()) <
                LlmsTxtSummary::sectionNameLimit)
                summary.sections.emplace_back(name);
            walk.inSection = true;
            walk.afterTitle = false;
            return;
        }
    }
    if (walk.inSection && linkItem)
        ++summary.linkCount;
    walk.seenFirstLine = true;
    walk.afterTitle = false;
}

} // namespace

LlmsTxtSummary LlmsTxtSummary::summarize(std::string_view body,
                                         std::optional<std::string_view> mediaType) {
    std::string decoded = Text::decodeUTF8Replacing(body);
    std::string_view text = decoded;
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());

    LlmsTxtSummary summary;
    if ((mediaType && (*mediaType == "text/html" || *mediaType == "application/xhtml+xml")) ||
        Text::trimWhitespaceAndNewlines(text).starts_with("<")) {
        summary.servedAsHTML = true;
        return summary;
    }

    LineWalk walk;
    for (const std::string_view line : splitKeepingEmpty(text, "\n"))
        readLine(Text::trimWhitespace(trimCarriageReturns(line)), walk, summary);

    if (!summary.title) {
        if (const auto line = firstNonBlankLine(text)) {
            auto limited = EvidenceItem::limitText(*line);
            summary.firstLine = std::move(limited.text);
            if (limited.cut)
                summary.firstLineLength = Text::graphemeCount(*line);
        }
    }
    return summary;
}

LlmsTxtSummary LlmsTxtSummary::make(bool servedAsHTML, std::optional<std::string> title,
                                    bool hasSummary, std::vector<std::string> sections,
                                    std::int64_t sectionCount, std::int64_t linkCount,
                                    std::optional<bool> hasMarkdownStructure,
                                    std::optional<std::string> firstLine,
                                    std::optional<std::int64_t> firstLineLength) {
    const bool structure =
        hasMarkdownStructure.value_or(title.has_value() || sectionCount > 0 || linkCount > 0);
    return LlmsTxtSummary{
        .servedAsHTML = servedAsHTML,
        .title = std::move(title),
        .hasSummary = hasSummary,
        .sections = std::move(sections),
        .sectionCount = sectionCount,
        .linkCount = linkCount,
        .hasMarkdownStructure = structure,
        .firstLine = std::move(firstLine),
        .firstLineLength = firstLineLength,
    };
}

Json LlmsTxtSummary::toJSON() const {
    Json json = Json::object();
    json::put(json, "servedAsHTML", servedAsHTML);
    json::putIfPresent(json, "title", title);
    json::put(json, "hasSummary", hasSummary);
    json::put(json, "sections", sections);
    json::put(json, "sectionCount", sectionCount);
    json::put(json, "linkCount", linkCount);
    json::put(json, "hasMarkdownStructure", hasMarkdownStructure);
    json::putIfPresent(json, "firstLine", firstLine);
    json::putIfPresent(json, "firstLineLength", firstLineLength);
    return json;
}

LlmsTxtSummary LlmsTxtSummary::fromJSON(const Json& json) {
    return LlmsTxtSummary{
        .servedAsHTML = json::required<bool>(json, "servedAsHTML"),
        .title = json::optional<std::string>(json, "title"),
        .hasSummary = json::required<bool>(json, "hasSummary"),
        .sections = json::required<std::vector<std::string>>(json, "sections"),
        .sectionCount = json::required<std::int64_t>(json, "sectionCount"),
        .linkCount = json::required<std::int64_t>(json, "linkCount"),
        .hasMarkdownStructure = json::required<bool>(json, "hasMarkdownStructure"),
        .firstLine = json::optional<std::string>(json, "firstLine"),
        .firstLineLength = json::optional<std::int64_t>(json, "firstLineLength"),
    };
}

} // namespace vantorel
