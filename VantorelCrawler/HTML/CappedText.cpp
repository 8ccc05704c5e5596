#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCrawler/HTML/CappedText.h>

#include <algorithm>
#include <unicode/uchar.h>

namespace vantorel::HTMLExtractor {

namespace {

int32_t graphemeBreakClass(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

// A text of one or two code points that what follows joins exactly as it
// joins `character` (one whole character). Whether the next code point
// extends a character depends on its last code point, except for two rules
// that look further back inside it: a regional indicator pairs only with an
// unpaired one, and a joiner links two pictographs only when a pictograph
// (and nothing but extending marks) comes before it.
std::string joiningStandIn(std::string_view character) {
    const std::u32string codePoints = Text::toCodePoints(character);
    const std::size_t size = codePoints.size();
    const char32_t last = codePoints.back();
    std::u32string standIn{last};
    if (graphemeBreakClass(last) == U_GCB_REGIONAL_INDICATOR) {
        if (size > 1 && graphemeBreakClass(codePoints[size - 2]) == U_GCB_REGIONAL_INDICATOR)
            standIn = codePoints.substr(size - 2);
    } else {
        std::size_t i = graphemeBreakClass(last) == U_GCB_ZWJ ? size - 1 : size;
        while (i > 0 && graphemeBreakClass(codePoints[i - 1]) == U_GCB_EXTEND)
            --i;
        if (i > 0 && i < size &&
            u_hasBinaryProperty(static_cast<UChar32>(codePoints[i - 1]),
                                UCHAR_EXTENDED_PICTOGRAPHIC))
            standIn = {codePoints[i - 1], last};
    }
    std::string out;
    for (const char32_t c : standIn)
        Text::appendUTF8(out, c);
    return out;
}

} // namespace

void CappedText::append(std::string_view piece, std::int64_t cap) {
    if (characters >= cap)
        return;
    std::string room;
    append(CollapsedText::read(piece, room, nullptr), cap);
}

void CappedText::append(const CollapsedText& piece, std::int64_t cap) {
    if (characters >= cap)
        return;
    // White space that runs across pieces collapses to one blank too.
    const std::string_view collapsed = piece.text;
    if (collapsed.empty()) {
        pendingBlank = pendingBlank || !piece.empty;
        return;
    }
    const bool blank = !text.empty() && (pendingBlank || piece.startsWithWhitespace);
    pendingBlank = piece.endsWithWhitespace;
    // ASCII after ASCII: every byte is a character of its own (white space,
    // "\r\n" with it, is collapsed away, and nothing ASCII extends or is
    // extended by another ASCII character), so the counts simply add up. A
    // stand-in of one byte is an ASCII character.
    if (lastCharacter.size() <= 1 && piece.ascii) {
        const std::size_t room = static_cast<std::size_t>(cap);
        const std::size_t before = text.size();
        if (blank)
            text += ' ';
        text.append(collapsed, 0, room - std::min(room, text.size() - before));
        characters += static_cast<std::int64_t>(text.size() - before);
        lastCharacter.assign(1, text.back());
        return;
    }
    const std::string added =
        Text::graphemePrefix(blank ? " " + std::string(collapsed) : std::string(collapsed), cap);
    // The piece may extend the last character held (a combining mark, the
    // second half of a flag), so counts do not simply add up. Counting from
    // that character on, instead of over the whole text, keeps a text that
    // arrives in a great many small pieces from costing the square of its
    // length.
    const std::string joined = lastCharacter + added;
    std::int64_t joinedCharacters = 0;
    std::size_t lastStart = 0;
    Text::forEachGrapheme(joined, [&](std::string_view character) {
        lastStart = static_cast<std::size_t>(character.data() - joined.data());
        ++joinedCharacters;
        return true;
    });
    characters += joinedCharacters - (lastCharacter.empty() ? 0 : 1);
    text += added;
    lastCharacter = joiningStandIn(std::string_view(joined).substr(lastStart));
}

} // namespace vantorel::HTMLExtractor
