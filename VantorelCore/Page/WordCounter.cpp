#include <VantorelCore/Page/WordCounter.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <array>
#include <unicode/uchar.h>
#include <utility>

namespace vantorel {

namespace {

using Range = std::pair<char32_t, char32_t>; // bounds included

// CJK radicals, kana and their supplements, bopomofo, the unified ideographs
// with their extensions and the compatibility ideographs.
constexpr std::array<Range, 9> ideographRanges{{
    {0x2E80, 0x2FDF},
    {0x3000, 0x312F},
    {0x3190, 0x31FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xF900, 0xFAFF},
    {0xFF66, 0xFF9F},
    {0x1AFF0, 0x1B16F},
    {0x20000, 0x3FFFF},
}};

// Thai and Lao, Myanmar, Khmer, Tai Le with New Tai Lue and the Khmer
// symbols, Tai Tham, Myanmar Extended-B, Myanmar Extended-A with Tai Viet.
constexpr std::array<Range, 7> unsegmentedRanges{{
    {0x0E00, 0x0EFF},
    {0x1000, 0x109F},
    {0x1780, 0x17FF},
    {0x1950, 0x19FF},
    {0x1A20, 0x1AAF},
    {0xA9E0, 0xA9FF},
    {0xAA60, 0xAADF},
}};

template <std::size_t N>
bool inRanges(char32_t codePoint, const std::array<Range, N>& ranges) {
    for (const auto& [low, high] : ranges) {
        if (codePoint >= low && codePoint <= high)
            return true;
    }
    return false;
}

// Emoji forms of digits, letters and symbols: they count nothing and split words.
constexpr char32_t combiningEnclosingKeycap = 0x20E3;
constexpr char32_t emojiPresentationSelector = 0xFE0F;

bool hasEmojiPresentation(std::string_view character) {
    std::size_t offset = 0;
    while (const auto codePoint = Text::nextCodePoint(character, offset)) {
        if (*codePoint == combiningEnclosingKeycap || *codePoint == emojiPresentationSelector)
            return true;
    }
    return false;
}

} // namespace

WordCounter::CharacterClass WordCounter::classify(char32_t codePoint) {
    if (Text::isWhiteSpaceProperty(codePoint))
        return CharacterClass::separator;
    switch (codePoint) {
    case 0x0027: // apostrophe
    case 0x002D: // hyphen-minus
    case 0x002E: // full stop
    case 0x005F: // low line
    case 0x00B7: // middle dot
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2019: // right single quotation mark
        return CharacterClass::joinerAny;
    case 0x002C: // comma
    case 0x066B: // Arabic decimal separator
    case 0x066C: // Arabic thousands separator
        return CharacterClass::joinerDigits;
    case 0x200B: // zero width space
        return CharacterClass::separator;
    default:
        break;
    }

    const auto category = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
    CharacterClass wordClass;
    if (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_NL_MASK | U_GC_NO_MASK))
        wordClass = CharacterClass::wordCharacter;
    else if (category & U_GC_ND_MASK)
        wordClass = CharacterClass::digit;
    else if (category & U_GC_CF_MASK)
        return CharacterClass::ignorable;
    else
        return CharacterClass::separator;

    if (inRanges(codePoint, ideographRanges))
        return CharacterClass::ideograph;
    if (inRanges(codePoint, unsegmentedRanges))
        return CharacterClass::unsegmented;
    return wordClass;
}

const std::array<WordCounter::CharacterClass, 128>& WordCounter::asciiClasses() {
    // Most visible text is ASCII; its classes never change.
    static const std::array<CharacterClass, 128> classes = [] {
        std::array<CharacterClass, 128> table{};
        for (char32_t c = 0; c < 128; ++c)
            table[c] = classify(c);
        return table;
    }();
    return classes;
}

void WordCounter::feed(std::string_view text) {
    // ASCII bytes are characters of their own, but "\r\n": its two halves
    // each end the run just as the pair does, so no byte needs the
    // character iterator.
    const auto& classes = asciiClasses();
    Text::splitAtSettledASCII(
        text,
        [&](std::string_view run) {
            const auto classOf = [&](std::size_t i) {
                return classes[static_cast<unsigned char>(run[i])];
            };
            const auto inWord = [](CharacterClass c) {
                return c == CharacterClass::wordCharacter || c == CharacterClass::digit;
            };
            for (std::size_t i = 0; i < run.size();) {
                const CharacterClass characterClass = classOf(i);
                // Separators, the most common step, in line.
                if (characterClass == CharacterClass::separator)
                    endRun();
                else
                    consumeClass(m_progress, characterClass);
                ++i;
                if (!inWord(characterClass))
                    continue;
                // Inside a word, with no joiner pending, a further letter or
                // digit changes only whether the last one was a digit.
                const std::size_t wordStart = i;
                while (i < run.size() && inWord(classOf(i)))
                    ++i;
                if (i > wordStart)
                    m_progress.lastWasDigit = classOf(i - 1) == CharacterClass::digit;
            }
            return true;
        },
        [&](std::string_view stretch) {
            Text::forEachGrapheme(stretch, [this](std::string_view character) {
                consume(character);
                return true;
            });
            return true;
        });
}

void WordCounter::consume(std::string_view character) {
    if (character.empty())
        return;
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
        consumeClass(m_progress, asciiClasses()[static_cast<unsigned char>(character[0])]);
        return;
    }
    if (hasEmojiPresentation(character)) {
        endRun();
        return;
    }
    std::size_t offset = 0;
    consumeClass(m_progress, classify(*Text::nextCodePoint(character, offset)));
}

void WordCounter::endRun() {
    endRun(m_progress);
}

} // namespace vantorel
