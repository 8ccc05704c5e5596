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

// The longest prefix of ASCII that ends on a boundary no later byte can
// move: before a byte that is not ASCII the last ASCII character may still
// take a combining mark, and a cut never falls inside "\r\n". Its
// characters are its bytes but "\r\n", which is one; the rest of the text
// splits as it would after it, since no rule looks back past ASCII.
std::size_t settledASCIIPrefix(std::string_view text);

// Splits the text for walks that take ASCII a byte at a time: calls
// ascii(run) for each settled ASCII run and other(stretch) for each stretch
// between them, which ends where two ASCII bytes meet (never inside
// "\r\n"), so characters split the same within it as within the whole.
// Either returns false to stop the walk.
template <typename ASCIIRun, typename Stretch>
void splitAtSettledASCII(std::string_view text, ASCIIRun&& ascii, Stretch&& other) {
    const auto isASCII = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) < 0x80; };
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t run = settledASCIIPrefix(text.substr(position));
        if (run > 0 && !ascii(text.substr(position, run)))
            return;
        position += run;
        if (position >= text.size())
            return;
        std::size_t end = position + 1;
        while (end < text.size() &&
               !(isASCII(end - 1) && isASCII(end) && !(text[end - 1] == '\r' && text[end] == '\n')))
            ++end;
        if (!other(text.substr(position, end - position)))
            return;
        position = end;
    }
}

} // namespace vantorel::Text
