#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/ICUFailure.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/UTF8UText.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <utility>
#include <vector>

namespace vantorel::Text {

namespace {

bool isASCII(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// ICU's iterators are not thread-safe and cost something to make, so each
// thread keeps the ones it made. A borrower takes one for the duration of a
// walk; a nested walk (a forEachGrapheme body that counts characters) gets
// another one instead of disturbing the outer walk.
class BorrowedCharacterIterator {
public:
    BorrowedCharacterIterator() {
        auto& idle = idleIterators();
        if (idle.empty()) {
            m_iterator = makeIterator();
        } else {
            m_iterator = std::move(idle.back());
            idle.pop_back();
        }
    }
    ~BorrowedCharacterIterator() { idleIterators().push_back(std::move(m_iterator)); }
    BorrowedCharacterIterator(const BorrowedCharacterIterator&) = delete;
    BorrowedCharacterIterator& operator=(const BorrowedCharacterIterator&) = delete;

    icu::BreakIterator& get() { return *m_iterator; }

private:
    static std::vector<std::unique_ptr<icu::BreakIterator>>& idleIterators() {
        thread_local std::vector<std::unique_ptr<icu::BreakIterator>> idle;
        return idle;
    }

    static std::unique_ptr<icu::BreakIterator> makeIterator() {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !iterator)
            throw ICUFailure("ICU's character break iterator is unavailable");
        return iterator;
    }

    std::unique_ptr<icu::BreakIterator> m_iterator;
};

// Leaving ICU costs a new setText when it is needed again, so the walk goes
// back to the byte loop only before a run of ASCII worth the switch.
constexpr std::size_t asciiRunWorthLeavingICU = 8;

bool startsASCIIRun(std::string_view text, std::size_t offset) {
    const std::size_t end = std::min(text.size(), offset + asciiRunWorthLeavingICU);
    if (end < offset + 2)
        return false;
    for (std::size_t i = offset; i < end; ++i) {
        if (!isASCII(text[i]))
            return false;
    }
    return true;
}

// A code point of the kinds no rule joins to a neighbour of the same kinds
// (Other and Control; ASCII is Other, Control, CR or LF): between two of
// them there is always a boundary, but inside "\r\n".
bool standsAlone(char32_t c) {
    if (c < 0x80)
        return true;
    const auto kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_OTHER || kind == U_GCB_CONTROL;
}

// The end of the character at `begin` (a boundary) when it is one code point
// that stands alone, or "\r\n", and the code point after it (if any) stands
// alone too; 0 when ICU must decide. So a "¶" or an "é" between words costs
// two property lookups, not a walk of ICU's iterator.
std::size_t standaloneCharacterEnd(std::string_view text, std::size_t begin) {
    std::size_t end = begin;
    const char32_t c = *nextCodePoint(text, end);
    if (!standsAlone(c))
        return 0;
    if (c == '\r' && end < text.size() && text[end] == '\n')
        return end + 1; // nothing joins a line feed
    if (end < text.size()) {
        std::size_t after = end;
        if (!standsAlone(*nextCodePoint(text, after)))
            return 0;
    }
    return end;
}

// Calls visit(begin, end) with the byte range of each character until it
// returns false.
//
// Between two ASCII characters there is always a boundary, except inside
// "\r\n": no ASCII character extends a cluster or is a prepend, emoji or
// regional indicator. So runs of ASCII are split here byte by byte, and ICU
// is asked only from a boundary whose next character is not ASCII, or whose
// ASCII character is followed by one that is not (it may be a combining
// mark). ICU then walks on until a boundary that a run of ASCII follows.
template <typename Visit>
void visitGraphemes(std::string_view text, Visit&& visit) {
    const std::size_t size = text.size();
    std::optional<BorrowedCharacterIterator> borrowed;
    std::size_t begin = 0; // always a boundary
    while (begin < size) {
        if (isASCII(text[begin]) && (begin + 1 == size || isASCII(text[begin + 1]))) {
            const std::size_t end =
                (text[begin] == '\r' && begin + 1 < size && text[begin + 1] == '\n') ? begin + 2
                                                                                     : begin + 1;
            if (!visit(begin, end))
                return;
            begin = end;
            continue;
        }

        if (const std::size_t end = standaloneCharacterEnd(text, begin); end != 0) {
            if (!visit(begin, end))
                return;
            begin = end;
            continue;
        }

        if (!borrowed)
            borrowed.emplace();
        icu::BreakIterator& iterator = borrowed->get();
        const std::string_view rest = text.substr(begin);
        UTF8UText utext(rest);
        UErrorCode status = U_ZERO_ERROR;
        if (utext.isOpen())
            iterator.setText(utext.get(), status);
        if (!utext.isOpen() || U_FAILURE(status))
            throw ICUFailure("ICU could not take the text to split into characters");

        std::size_t previous = 0;
        for (int32_t next = iterator.next(); next != icu::BreakIterator::DONE;
             next = iterator.next()) {
            const auto boundary = static_cast<std::size_t>(next);
            if (!visit(begin + previous, begin + boundary))
                return;
            previous = boundary;
            if (startsASCIIRun(rest, boundary))
                break;
        }
        if (previous == 0) { // ICU found no boundary: the rest is one character
            visit(begin, size);
            return;
        }
        begin += previous;
    }
}

std::int64_t lineBreakPairs(std::string_view ascii) {
    std::int64_t pairs = 0;
    const char* at = ascii.data();
    const char* end = ascii.data() + ascii.size();
    while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        const char* lineFeed = static_cast<const char*>(found);
        if (lineFeed > ascii.data() && lineFeed[-1] == '\r')
            ++pairs;
        at = lineFeed + 1;
    }
    return pairs;
}

// The byte length of the first `count` characters.
std::size_t prefixLength(std::string_view text, std::int64_t count) {
    if (count <= 0)
        return 0;
    if (text.size() <= static_cast<std::uint64_t>(count))
        return text.size(); // every character has at least one byte
    std::size_t end = 0;
    std::int64_t seen = 0;
    const auto offsetOf = [&](std::string_view piece) {
        return static_cast<std::size_t>(piece.data() - text.data());
    };
    splitAtSettledASCII(
        text,
        [&](std::string_view run) {
            const std::size_t runStart = offsetOf(run);
            if (std::memchr(run.data(), '\r', run.size()) == nullptr) {
                const auto wanted = static_cast<std::size_t>(count - seen);
                if (wanted <= run.size()) {
                    end = runStart + wanted;
                    return false;
                }
                seen += static_cast<std::int64_t>(run.size());
                end = runStart + run.size();
                return true;
            }
            for (std::size_t i = 0; i < run.size();) {
                i += run[i] == '\r' && i + 1 < run.size() && run[i + 1] == '\n' ? 2 : 1;
                end = runStart + i;
                if (++seen == count)
                    return false;
            }
            return true;
        },
        [&](std::string_view stretch) {
            const std::size_t stretchStart = offsetOf(stretch);
            bool more = true;
            visitGraphemes(stretch, [&](std::size_t, std::size_t characterEnd) {
                end = stretchStart + characterEnd;
                more = ++seen < count;
                return more;
            });
            return more;
        });
    return end;
}

std::size_t sequenceLengthAt(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - offset);
}

} // namespace

std::size_t settledASCIIPrefix(std::string_view text) {
    std::size_t prefix = asciiPrefixLength(text);
    if (prefix < text.size() && prefix > 0) {
        --prefix;
        if (prefix > 0 && text[prefix - 1] == '\r' && text[prefix] == '\n')
            --prefix;
    }
    return prefix;
}

std::int64_t graphemeCount(std::string_view text) {
    std::int64_t count = 0;
    splitAtSettledASCII(
        text,
        [&](std::string_view run) {
            count += static_cast<std::int64_t>(run.size()) - lineBreakPairs(run);
            return true;
        },
        [&](std::string_view stretch) {
            visitGraphemes(stretch, [&](std::size_t, std::size_t) {
                ++count;
                return true;
            });
            return true;
        });
    return count;
}

std::string graphemePrefix(std::string_view text, std::int64_t count) {
    return std::string(text.substr(0, prefixLength(text, count)));
}

std::string cutAddingEllipsis(std::string_view text, std::int64_t count) {
    const std::size_t length = prefixLength(text, std::max<std::int64_t>(count, 0));
    if (length == text.size())
        return std::string(text);
    std::string result(text.substr(0, length));
    result += ellipsis;
    return result;
}

std::string cutWithinLimit(std::string_view text, std::int64_t limit) {
    if (limit <= 0)
        return {};
    // One pass: where the first limit - 1 characters end, and whether a
    // character beyond the limit exists.
    std::size_t keptEnd = 0;
    std::int64_t seen = 0;
    bool longer = false;
    visitGraphemes(text, [&](std::size_t, std::size_t end) {
        ++seen;
        if (seen == limit - 1)
            keptEnd = end;
        if (seen > limit) {
            longer = true;
            return false;
        }
        return true;
    });
    if (!longer)
        return std::string(text);
    std::string result(text.substr(0, keptEnd));
    result += ellipsis;
    return result;
}

std::string cutToUTF8Bytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    // The character that holds byte `maxBytes` cannot be kept; cut at or
    // before its first byte. Whether that is a boundary depends only on the
    // text before it and the character itself, so nothing after it is read.
    std::size_t limit = maxBytes;
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
        --limit;
    const std::string_view window = text.substr(0, limit + sequenceLengthAt(text, limit));
    std::size_t end = 0;
    visitGraphemes(window, [&](std::size_t, std::size_t characterEnd) {
        if (characterEnd > limit)
            return false;
        end = characterEnd;
        return true;
    });
    return std::string(text.substr(0, end));
}

void forEachGrapheme(std::string_view text, const std::function<bool(std::string_view)>& body) {
    visitGraphemes(text, [&](std::size_t begin, std::size_t end) {
        return body(text.substr(begin, end - begin));
    });
}

} // namespace vantorel::Text
