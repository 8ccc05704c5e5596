#pragma once

// User-perceived characters: extended grapheme clusters (ICU's character
// break iterator, Unicode 15.0 rules). "Characters" in a length, prefix or
// cut mean these. Every function takes valid UTF-8 and may be called from
// any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vantorel::Text {

inline constexpr std::string_view ellipsis = "\u2026";

std::int64_t graphemeCount(std::string_view text);

// The first `count` characters (all of them when there are fewer; none for a
// count of 0 or less).
std::string graphemePrefix(std::string_view text, std::int64_t count);

// Longer than `count` characters: the first `count` characters followed by
// "…" (the ellipsis is outside the count). Otherwise the text unchanged.
std::string cutAddingEllipsis(std::string_view text, std::int64_t count);

// Longer than `limit` characters: the first `limit - 1` characters and "…",
// so the result holds at most `limit` characters. Otherwise unchanged. A
// limit of 0 or less leaves nothing.
std::string cutWithinLimit(std::string_view text, std::int64_t limit);

// The longest prefix of whole characters that fits in `maxBytes` UTF-8 bytes.
// Costs time in proportion to `maxBytes`, not to the length of the text.
std::string cutToUTF8Bytes(std::string_view text, std::size_t maxBytes);

// Calls `body` with each character in order; stops when it returns false.
// `body` may itself use these functions.
void forEachGrapheme(std::string_view text, const std::function<bool(std::string_view)>& body);

} // namespace vantorel::Text
