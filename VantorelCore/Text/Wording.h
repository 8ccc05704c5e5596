#pragma once

// The small pieces detail texts and notes are assembled from: singular or
// plural by count, a list cut after its first entries with a count of the
// rest, and quoted values. Counts are written in plain decimal.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantorel::Text {

// A count of 1 takes the singular; every other count, 0 included, the plural.
constexpr std::string_view pluralized(std::int64_t count, std::string_view singular,
                                      std::string_view plural) {
    return count == 1 ? singular : plural;
}

// The count, a blank and the word: "1 page", "0 pages".
std::string countedText(std::int64_t count, std::string_view singular, std::string_view plural);

// The first `shown` entries joined with `separator`; when entries are left
// out, then `restSeparator`, their number and " more" ("a, b, c and 2 more").
// A `shown` of 0 or less names no entry, only the rest.
std::string joinedWithRest(std::span<const std::string> entries, std::int64_t shown,
                           std::string_view separator = ", ",
                           std::string_view restSeparator = " and ");
// The same for a list of which only the first entries are at hand: `total`
// counts them all, so a long list need not be copied for its first three.
std::string joinedWithRest(std::span<const std::string> firstEntries, std::int64_t shown,
                           std::int64_t total, std::string_view separator = ", ",
                           std::string_view restSeparator = " and ");

// Between straight double quotes, cut to at most `limit` characters: a
// longer text keeps its first `limit - 1` characters and "…".
std::string quoted(std::string_view text, std::int64_t limit);

// The first `shown` entries, each quoted within `limit` characters, joined
// with ", ", then " and " + the number left out + " more" when there are
// more.
std::string quotedList(std::span<const std::string> entries, std::int64_t shown,
                       std::int64_t limit);

} // namespace vantorel::Text
