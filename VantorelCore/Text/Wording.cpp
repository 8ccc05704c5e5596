#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>

namespace vantorel::Text {

namespace {

// The first `shown` entries as `display` gives them, then the count of the
// rest of `total`; only the named entries are looked at.
template <typename Display>
std::string joined(std::span<const std::string> entries, std::int64_t shown, std::int64_t total,
                   std::string_view separator, std::string_view restSeparator, Display display) {
    const std::size_t named =
        shown <= 0 ? 0 : std::min(entries.size(), static_cast<std::size_t>(shown));
    std::string text;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0)
            text += separator;
        text += display(entries[i]);
    }
    if (static_cast<std::int64_t>(named) < total) {
        text += restSeparator;
        text += integerText(total - static_cast<std::int64_t>(named));
        text += " more";
    }
    return text;
}

std::int64_t sizeOf(std::span<const std::string> entries) {
    return static_cast<std::int64_t>(entries.size());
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
    return joinedWithRest(entries, shown, sizeOf(entries), separator, restSeparator);
}

std::string joinedWithRest(std::span<const std::string> firstEntries, std::int64_t shown,
                           std::int64_t total, std::string_view separator,
                           std::string_view restSeparator) {
    return joined(firstEntries, shown, std::max(total, sizeOf(firstEntries)), separator,
                  restSeparator,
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
    return joined(entries, shown, sizeOf(entries), ", ", " and ",
                  [limit](const std::string& entry) { return quoted(entry, limit); });
}

} // namespace vantorel::Text
