#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>

namespace vantorel::Text {

namespace {

// The first `shown` entries as `display` gives them, then the count of the
// rest; only the named entries are looked at.
template <typename Display>
std::string joined(std::span<const std::string> entries, std::int64_t shown,
                   std::string_view separator, std::string_view restSeparator, Display display) {
    const std::size_t named =
        shown <= 0 ? 0 : std::min(entries.size(), static_cast<std::size_t>(shown));
    std::string text;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0)
            text += separator;
        text += display(entries[i]);
    }
    if (named < entries.size()) {
        text += restSeparator;
        text += integerText(static_cast<std::int64_t>(entries.size() - named));
        text += " more";
    }
    return text;
}

} // namespace

std::string countedText(std::int64_t count, std::string_view singular, std::string_view plural) {
    std::string text = integerText(count);
    text += ' ';
    text += pluralized(count, singular, plural);
    return text;
}

std::string joinedWithRest(std::span<const std::string> entries, std::int64_t shown,
                           std::string_view separator, std::string_view restSeparator) {
    return joined(entries, shown, separator, restSeparator,
                  [](const std::string& entry) -> const std::string& { return entry; });
}

std::string quoted(std::string_view text, std::int64_t limit) {
    std::string result = "\"";
    result += cutWithinLimit(text, limit);
    result += '"';
    return result;
}

std::string quotedList(std::span<const std::string> entries, std::int64_t shown,
                       std::int64_t limit) {
    return joined(entries, shown, ", ", " and ",
                  [limit](const std::string& entry) { return quoted(entry, limit); });
}

} // namespace vantorel::Text
