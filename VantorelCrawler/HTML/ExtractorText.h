#pragma once

// Small text operations of the extractor. "Characters" are grapheme
// clusters; "white space" is Unicode white space, line breaks included.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::HTMLExtractor {

using TokenSet = std::set<std::string, std::less<>>;

// Without white space and line breaks at both ends.
std::string_view trimmed(std::string_view text);

// At least one character is not white space.
bool containsNonWhitespace(std::string_view text);

// The first non-empty ";"-separated piece of a type attribute, trimmed and
// lower-cased; nothing for an absent attribute or one without a piece.
std::optional<std::string> mediaTypeEssence(std::optional<std::string_view> type);

// The lower-cased tokens of a rel attribute; empty for an absent one.
TokenSet relTokens(std::optional<std::string_view> rel);

// The first `count` characters of the text with its white space collapsed.
std::string collapsedPrefix(std::string_view text, std::int64_t count);

inline constexpr std::uint64_t fnv1aOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t fnv1aPrime = 0x100000001b3ull;

// Folds the text's UTF-8 bytes, in order, into a running FNV-1a hash.
void fnv1aHash(std::string_view text, std::uint64_t& hash);

inline void fnv1aHash(unsigned char byte, std::uint64_t& hash) {
    hash ^= byte;
    hash *= fnv1aPrime;
}

// The content hash of a document's visible text: each collapsed text run
// folded in after one blank when another came before it.
struct ContentHash {
    std::uint64_t state = fnv1aOffsetBasis;
    bool hasText = false;

    void add(std::string_view collapsed);
};

// Exactly 16 lower-case hexadecimal digits, zero-padded.
std::string hexDigest(std::uint64_t value);

// The candidate URLs of a srcset value, descriptors dropped.
std::vector<std::string_view> srcsetCandidates(std::string_view srcset);

} // namespace vantorel::HTMLExtractor
