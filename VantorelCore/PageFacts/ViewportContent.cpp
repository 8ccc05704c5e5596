#include <VantorelCore/PageFacts/ViewportContent.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Regex.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <cmath>
#include <optional>

namespace vantorel {

namespace {

const std::optional<Regex>& blanksAroundEquals() {
    static const std::optional<Regex> pattern = Regex::compile(R"(\s*=\s*)");
    return pattern;
}

// The entries between commas, semicolons and White_Space characters: three
// kinds of separator, so not the one-character split.
std::vector<std::string_view> entries(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t offset = 0;
    std::size_t entryBegin = 0;
    while (offset < text.size()) {
        const std::size_t here = offset;
        const char32_t c = *Text::nextCodePoint(text, offset);
        if (c == U',' || c == U';' || Text::isWhiteSpaceProperty(c)) {
            if (here > entryBegin)
                result.push_back(text.substr(entryBegin, here - entryBegin));
            entryBegin = offset;
        }
    }
    if (text.size() > entryBegin)
        result.push_back(text.substr(entryBegin));
    return result;
}

std::string normalizedPiece(std::string_view piece) {
    return Text::lowercased(Text::trimWhitespaceAndNewlines(piece));
}

} // namespace

ViewportContent::ViewportContent(std::string_view content) {
    std::string text(content);
    if (const auto& pattern = blanksAroundEquals())
        text = pattern->replaceAll(text, "=");
    for (auto entry : entries(text)) {
        // Leading "=" are ignored; the rest after the first "=" stays whole.
        while (!entry.empty() && entry.front() == '=')
            entry.remove_prefix(1);
        if (entry.empty())
            continue;
        const std::size_t equals = entry.find('=');
        std::string key = normalizedPiece(entry.substr(0, equals));
        std::string value = equals == std::string_view::npos
                                ? std::string()
                                : normalizedPiece(entry.substr(equals + 1));
        if (key.empty())
            continue;
        properties.emplace(std::move(key), std::move(value)); // the first occurrence wins
    }
}

bool ViewportContent::hasDeviceWidth() const {
    const auto it = properties.find("width");
    return it != properties.end() && it->second == "device-width";
}

std::vector<std::string> ViewportContent::zoomBlockers() const {
    std::vector<std::string> blockers;
    if (const auto it = properties.find("user-scalable"); it != properties.end()) {
        const auto number = Text::parseDoubleAnyForm(it->second);
        if (it->second == "no" || (number && std::fabs(*number) < 1))
            blockers.push_back("user-scalable=" + it->second);
    }
    if (const auto it = properties.find("maximum-scale"); it != properties.end()) {
        const auto number = Text::parseDoubleAnyForm(it->second);
        if (number && *number < 2)
            blockers.push_back("maximum-scale=" + it->second);
    }
    return blockers;
}

} // namespace vantorel
