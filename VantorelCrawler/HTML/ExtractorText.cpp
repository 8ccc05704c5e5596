/*
 * Turns attribute values and visible text into the forms the extractor stores: trimmed or
 * lower-cased pieces, tokens, URLs, shortened text and hashes. The free functions keep nothing
 * between calls. ContentHash carries a running state, so the order of its add calls decides the
 * result, and hexDigest can write such a value as text. srcsetCandidates returns views into its
 * argument, whose characters must outlive them.
 */
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/ExtractorText.h>

#include <unicode/uchar.h>

namespace vantorel::HTMLExtractor {

std::string_view trimmed(std::string_view text) {
    return Text::trimWhitespaceAndNewlines(text);
}

bool containsNonWhitespace(std::string_view text) {
    // A combining mark after a blank belongs to the blank's character; after
    // a control (tab, line feed …) it is a character of its own.
    bool afterBlank = false;
    std::size_t offset = 0;
    while (const auto c = Text::nextCodePoint(text, offset)) {
        if (Text::isWhitespaceOrNewline(*c)) {
            // A space followed by U+0301 still counts as blank, while a tab followed by U+0301
            // makes the result true.
            afterBlank = Text::isSpaceSeparator(*c);
            continue;
        }
        if (afterBlank) {
            const auto kind =
                u_getIntPropertyValue(static_cast<UChar32>(*c), UCHAR_GRAPHEME_CLUSTER_BREAK);
            // Skipping leaves afterBlank set, so several marks in a row on one blank are all
            // passed over.
            if (kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK)
                continue;
        }
        return true;
    }
    return false;
}

std::optional<std::string> mediaTypeEssence(std::optional<std::string_view> type) {
    if (!type)
        return std::nullopt;
    std::string_view rest = *type;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view piece = rest.substr(0, semicolon);
        // Emptiness is tested before trimming: ";;Text/CSS; x" gives "text/css", but " ;text/css"
        // stops at the blank piece and gives an empty string.
        if (!piece.empty())
            return Text::lowercased(trimmed(piece));
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    return std::nullopt;
}

TokenSet relTokens(std::optional<std::string_view> rel) {
    TokenSet tokens;
    if (!rel)
        return tokens;
    // Lower-casing first lets the set merge tokens that differ in case: "UGC nofollow ugc" gives
    // two tokens.
    const std::string lowered = Text::lowercased(*rel);
    std::size_t offset = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    while (const auto c = Text::nextCodePoint(lowered, offset)) {
        if (Text::isWhitespaceOrNewline(*c)) {
            if (end > start)
                tokens.emplace(lowered.substr(start, end - start));
            // The offset is already past the blank, so a run of blanks keeps both bounds equal and
            // adds no empty token.
            start = end = offset;
        } else {
            end = offset;
        }
    }
    if (end > start)
        tokens.emplace(lowered.substr(start, end - start));
    return tokens;
}

std::string collapsedPrefix(std::string_view text, std::int64_t count) {
    return Text::graphemePrefix(Text::collapseWhitespace(text), count);
}

void fnv1aHash(std::string_view text, std::uint64_t& hash) {
    for (char c : text)
        fnv1aHash(static_cast<unsigned char>(c), hash);
}

void ContentHash::add(std::string_view collapsed) {
    // An empty run must not count as text, or it would add a second blank: "a", "" and "b" hash
    // like "a b".
    if (collapsed.empty())
        return;
    if (hasText)
        fnv1aHash(' ', state);
    fnv1aHash(collapsed, state);
    hasText = true;
}

std::string hexDigest(std::uint64_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the right, lowest four bits first, so 255 ends in "ff" after fourteen zeros.
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return out;
}

std::vector<std::string_view> srcsetCandidates(std::string_view srcset) {
    const auto isSpace = [](char c) {
        return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
    };
    std::vector<std::string_view> candidates;
    std::size_t i = 0;
    while (true) {
        while (i < srcset.size() && (isSpace(srcset[i]) || srcset[i] == ','))
            ++i;
        if (i >= srcset.size())
            return candidates;
        const std::size_t start = i;
        // Commas inside the URL stay: "a.png,b.png 2x" is one candidate, "a.png, b.png 2x" is two.
        while (i < srcset.size() && !isSpace(srcset[i]))
            ++i;
        std::string_view candidate = srcset.substr(start, i - start);
        // The skip above stopped at a character that is neither blank nor comma, so the candidate
        // is never empty here, nor after its trailing commas go.
        if (candidate.back() == ',') {
            while (!candidate.empty() && candidate.back() == ',')
                candidate.remove_suffix(1);
        } else {
            // Descriptors run to a comma outside parentheses.
            int parentheses = 0;
            while (i < srcset.size()) {
                const char c = srcset[i];
                if (c == '(') {
                    ++parentheses;
                } else if (c == ')') {
                    if (parentheses > 0)
                        --parentheses;
                } else if (c == ',' && parentheses == 0) {
                    // The comma is left for the skip at the top of the loop.
                    break;
                }
                ++i;
            }
        }
        candidates.push_back(candidate);
    }
}

} // namespace vantorel::HTMLExtractor
