#pragma once

// Pieces of the page checks' detail texts: counted nouns with English
// plurals and quoted values. Numbers are written without the locale.

#include <VantorelCore/Text/Numbers.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel::DetailText {

// "" for a count of 1, else "s": a noun gains it, a verb loses it.
inline std::string_view pluralS(std::int64_t count) {
    return count == 1 ? "" : "s";
}

// "1 image has", "3 images have".
inline std::string countPhrase(std::int64_t count, std::string_view singular,
                               std::string_view plural) {
    return Text::integerText(count) + " " + std::string(count == 1 ? singular : plural);
}

// The value between straight double quotes.
inline std::string doubleQuoted(std::string_view value) {
    return "\"" + std::string(value) + "\"";
}

} // namespace vantorel::DetailText
