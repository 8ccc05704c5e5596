#include <VantorelCore/PageFacts/HrefForm.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel {

std::string HrefForm::strippingTabsAndNewlines(std::string_view text) {
    const auto strip = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
    std::string result(text);
    result.erase(std::remove_if(result.begin(), result.end(), strip), result.end());
    return result;
}

HrefForm::HrefForm(std::string_view href) {
    // Most hrefs are paths: they begin with none of white space, "#" or the
    // "j" of "javascript:", and a fragment they have names an anchor, not a
    // route ("/" or "!" after the "#", perhaps behind a stripped break).
    if (!href.empty()) {
        const char first = href.front();
        const bool plainStart = (first >= 'a' && first <= 'z' && first != 'j') ||
                                (first >= 'A' && first <= 'Z' && first != 'J') ||
                                (first >= '0' && first <= '9') || first == '/' || first == '.';
        const std::size_t hash = href.find('#');
        const auto routeMark = [](char c) {
            return c == '/' || c == '!' || c == '\t' || c == '\n' || c == '\r';
        };
        if (plainStart && (hash == std::string_view::npos || hash + 1 == href.size() ||
                           !routeMark(href[hash + 1]))) {
            form = Other{};
            return;
        }
    }
    // Most others hold no TAB or line break: read in place.
    const std::string_view trimmedHref = Text::trimWhitespaceAndNewlines(href);
    std::string stripped;
    std::string_view text = trimmedHref;
    if (std::any_of(trimmedHref.begin(), trimmedHref.end(),
                    [](char c) { return c == '\t' || c == '\n' || c == '\r'; })) {
        stripped = strippingTabsAndNewlines(trimmedHref);
        text = stripped;
    }
    if (text == "#" || text == "#!" || text == "#/") {
        form = EmptyFragment{};
        return;
    }
    static constexpr std::string_view javaScriptScheme = "javascript:";
    std::size_t schemeLength = 0;
    bool javaScript = false;
    const std::string_view head = text.substr(0, javaScriptScheme.size() + 1);
    if (Text::asciiPrefixLength(head) == head.size()) {
        // ASCII up to past the scheme's place: its characters are its bytes
        // (no line break is left) and lower-case as ASCII does.
        schemeLength = std::min(text.size(), javaScriptScheme.size());
        javaScript = Text::equalsIgnoringASCIICase(text.substr(0, schemeLength), javaScriptScheme);
    } else {
        const std::string scheme = Text::graphemePrefix(text, 11);
        schemeLength = scheme.size();
        javaScript = Text::lowercased(scheme) == javaScriptScheme;
    }
    if (javaScript) {
        form = JavaScript{std::string(text.substr(schemeLength))};
        return;
    }
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        const std::string_view fragment = text.substr(hash + 1);
        // The first byte before the count: most fragments name an anchor.
        if (!fragment.empty() && (fragment.front() == '/' || fragment.front() == '!') &&
            Text::graphemeCount(fragment) > 1) {
            form = HashRoute{std::string(text.substr(hash))};
            return;
        }
    }
    form = Other{};
}

} // namespace vantorel
