#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCrawler/HTML/CollapsedText.h>

#include <algorithm>

namespace vantorel::HTMLExtractor {

namespace {

// Whether the first or the last character is white space, as collapsing
// white space counts it.
bool firstIsWhitespace(std::string_view text) {
    std::size_t offset = 0;
    const auto c = Text::nextCodePoint(text, offset);
    return c && Text::isWhitespaceOrNewline(*c);
}

bool lastIsWhitespace(std::string_view text) {
    if (text.empty())
        return false;
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const auto c = Text::nextCodePoint(text, start);
    return c && Text::isWhitespaceOrNewline(*c);
}

// The ASCII white space that collapsing removes; every other ASCII byte is
// a character of its own.
bool isASCIIWhitespace(unsigned char b) {
    return b == ' ' || (b >= '\t' && b <= '\r');
}

// Collapses ASCII text into `out`, which has room for the whole token, a
// byte at a time; each byte kept is folded into `hash` when one is given.
class ASCIICollapser {
public:
    ASCIICollapser(char* out, ContentHash* hash)
        : m_begin(out)
        , m_out(out)
        , m_hash(hash) {
        if (hash) {
            m_state = hash->state;
            // The document's runs are joined by one blank in its hash.
            if (hash->hasText)
                m_pending = Pending::hashedBlank;
        }
    }

    // Only separators can be white space.
    void operator()(unsigned char byte, WordCounter::CharacterClass characterClass) {
        if (characterClass == WordCounter::CharacterClass::separator && isASCIIWhitespace(byte)) {
            if (m_out != m_begin)
                m_pending = Pending::blank;
            return;
        }
        if (m_pending != Pending::none) {
            if (m_pending == Pending::blank)
                *m_out++ = ' ';
            fold(' ');
            m_pending = Pending::none;
        }
        *m_out++ = static_cast<char>(byte);
        fold(byte);
    }

    // Gives the end of what was written.
    char* finish() {
        if (m_hash) {
            m_hash->state = m_state;
            if (m_out != m_begin)
                m_hash->hasText = true;
        }
        return m_out;
    }

private:
    // What goes before the next byte kept: a blank in the text and the
    // hash, or in the hash only (before a token's first byte).
    enum class Pending : std::uint8_t { none, blank, hashedBlank };

    void fold(unsigned char byte) {
        if (m_hash)
            fnv1aHash(byte, m_state);
    }

    char* const m_begin;
    char* m_out;
    ContentHash* const m_hash;
    std::uint64_t m_state = 0;
    Pending m_pending = Pending::none;
};

} // namespace

CollapsedText CollapsedText::read(std::string_view token, std::string& room,
                                  const Visible* visible) {
    CollapsedText result;
    result.empty = token.empty();
    if (token.empty())
        return result;

    // White space alone, the text between most tags, only ends a word.
    if (std::all_of(token.begin(), token.end(),
                    [](char c) { return isASCIIWhitespace(static_cast<unsigned char>(c)); })) {
        if (visible)
            visible->words.endRun();
        result.startsWithWhitespace = true;
        result.endsWithWhitespace = true;
        return result;
    }

    if (Text::asciiPrefixLength(token) == token.size()) {
        // The room only grows: the text is a view of its first bytes, so
        // the bytes beyond it need neither clearing nor cutting off.
        if (room.size() < token.size())
            room.resize(token.size());
        char* const begin = room.data();
        ASCIICollapser collapser(begin, visible ? &visible->hash : nullptr);
        if (visible) {
            visible->words.feedASCII(token,
                                     [&](unsigned char byte, WordCounter::CharacterClass kind) {
                                         collapser(byte, kind);
                                     });
        } else {
            // Every white space byte is a separator.
            for (const char c : token)
                collapser(static_cast<unsigned char>(c), WordCounter::CharacterClass::separator);
        }
        result.text = std::string_view(begin, static_cast<std::size_t>(collapser.finish() - begin));
        result.characters = static_cast<std::int64_t>(result.text.size());
        result.startsWithWhitespace = isASCIIWhitespace(static_cast<unsigned char>(token.front()));
        result.endsWithWhitespace = isASCIIWhitespace(static_cast<unsigned char>(token.back()));
        return result;
    }

    // Other text takes the general steps, each over the token.
    room.clear();
    Text::appendCollapsedWhitespace(room, token);
    result.text = room;
    // White space beyond ASCII (a no-break space) may leave ASCII alone.
    result.ascii = Text::asciiPrefixLength(room) == room.size();
    if (visible) {
        visible->words.feed(token);
        visible->hash.add(room);
        result.characters = Text::graphemeCount(room);
    }
    result.startsWithWhitespace = firstIsWhitespace(token);
    result.endsWithWhitespace = lastIsWhitespace(token);
    return result;
}

} // namespace vantorel::HTMLExtractor
