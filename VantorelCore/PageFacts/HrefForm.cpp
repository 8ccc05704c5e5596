#include <VantorelCore/PageFacts/HrefForm.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

std::string HrefForm::strippingTabsAndNewlines(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != '\t' && c != '\n' && c != '\r')
            result += c;
    }
    return result;
}

HrefForm::HrefForm(std::string_view href) {
    const std::string text = strippingTabsAndNewlines(Text::trimWhitespaceAndNewlines(href));
    if (text == "#" || text == "#!" || text == "#/") {
        form = EmptyFragment{};
        return;
    }
    const std::string scheme = Text::graphemePrefix(text, 11);
    if (Text::lowercased(scheme) == "javascript:") {
        form = JavaScript{text.substr(scheme.size())};
        return;
    }
    if (const std::size_t hash = text.find('#'); hash != std::string::npos) {
        const std::string_view fragment = std::string_view(text).substr(hash + 1);
        if (Text::graphemeCount(fragment) > 1 &&
            (fragment.front() == '/' || fragment.front() == '!')) {
            form = HashRoute{text.substr(hash)};
            return;
        }
    }
    form = Other{};
}

} // namespace vantorel
