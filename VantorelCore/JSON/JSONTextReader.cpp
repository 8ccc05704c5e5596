#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTextReader.h>

#include <charconv>
#include <cmath>

namespace vantorel {

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void appendUTF8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at `p` (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const auto within = [](unsigned char c, unsigned char low, unsigned char high) {
        return c >= low && c <= high;
    };
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (within(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (within(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (within(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - p) < length || !within(p[1], low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!within(p[i], 0x80, 0xBF))
            return 0;
    }
    return length;
}

} // namespace

JSONTextReader::JSONTextReader(std::string_view text, std::size_t maxDepth)
    : m_position(text.data())
    , m_end(text.data() + text.size())
    , m_maxDepth(maxDepth) {
    // A byte-order mark may open the text, as the parser allows.
    if (text.starts_with("\xEF\xBB\xBF"))
        m_position += 3;
}

void JSONTextReader::fail() const {
    throw JSONSyntaxError("The text is not valid JSON.");
}

char JSONTextReader::nextCharacter() {
    while (m_position != m_end && isWhiteSpace(*m_position))
        ++m_position;
    return m_position == m_end ? '\0' : *m_position++;
}

JSONReader::Token JSONTextReader::next() {
    const char c = nextCharacter();
    switch (m_expect) {
    case Expect::value:
        return value(c);
    case Expect::valueOrEnd:
        if (c == ']')
            return close();
        return value(c);
    case Expect::separatorOrEnd:
        if (c == ']')
            return close();
        if (c != ',')
            fail();
        return value(nextCharacter());
    case Expect::keyOrEnd:
        if (c == '}')
            return close();
        return key(c);
    case Expect::separatorOrEndObject:
        if (c == '}')
            return close();
        if (c != ',')
            fail();
        return key(nextCharacter());
    case Expect::nothing:
        break;
    }
    fail();
}

void JSONTextReader::finish() {
    if (m_expect != Expect::nothing || nextCharacter() != '\0' || m_position != m_end)
        fail();
}

JSONReader::Token JSONTextReader::key(char first) {
    if (first != '"')
        fail();
    scanString(m_key);
    if (nextCharacter() != ':')
        fail();
    m_expect = Expect::value;
    return m_token = Token::key;
}

JSONReader::Token JSONTextReader::close() {
    m_token = m_objects.back() ? Token::endObject : Token::endArray;
    m_objects.pop_back();
    --m_depth;
    afterValue();
    return m_token;
}

void JSONTextReader::afterValue() {
    if (m_objects.empty())
        m_expect = Expect::nothing;
    else
        m_expect = m_objects.back() ? Expect::separatorOrEndObject : Expect::separatorOrEnd;
}

void JSONTextReader::literal(std::string_view rest) {
    if (static_cast<std::size_t>(m_end - m_position) < rest.size() ||
        std::string_view(m_position, rest.size()) != rest)
        fail();
    m_position += rest.size();
}

JSONReader::Token JSONTextReader::value(char first) {
    switch (first) {
    case '[':
    case '{': {
        const bool object = first == '{';
        if (m_depth >= m_maxDepth)
            fail();
        m_objects.push_back(object);
        ++m_depth;
        m_expect = object ? Expect::keyOrEnd : Expect::valueOrEnd;
        return m_token = object ? Token::beginObject : Token::beginArray;
    }
    case 'n':
        literal("ull");
        m_token = Token::null;
        break;
    case 't':
    case 'f':
        literal(first == 't' ? "rue" : "alse");
        m_boolean = first == 't';
        m_token = Token::boolean;
        break;
    case '"': {
        // Made in a buffer that keeps its size, then copied at its length:
        // the value is moved into a record that keeps it, and a text built
        // piece by piece (every "\/") would keep the room it grew into.
        thread_local std::string buffer;
        scanString(buffer);
        m_text.assign(buffer);
        m_token = Token::string;
        break;
    }
    default:
        if (first != '-' && !isDigit(first))
            fail();
        scanNumber(first);
        break;
    }
    afterValue();
    return m_token;
}

// After the opening quote, to after the closing one.
void JSONTextReader::scanString(std::string& out) {
    out.clear();
    for (;;) {
        const char* run = m_position;
        while (m_position != m_end) {
            const auto c = static_cast<unsigned char>(*m_position);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                break;
            ++m_position;
        }
        out.append(run, m_position);
        if (m_position == m_end)
            fail();
        const auto c = static_cast<unsigned char>(*m_position);
        if (c == '"') {
            ++m_position;
            return;
        }
        if (c < 0x20)
            fail();
        if (c >= 0x80) {
            const std::size_t length =
                utf8SequenceLength(reinterpret_cast<const unsigned char*>(m_position),
                                   reinterpret_cast<const unsigned char*>(m_end));
            if (length == 0)
                fail();
            out.append(m_position, length);
            m_position += length;
            continue;
        }
        // An escape.
        ++m_position;
        if (m_position == m_end)
            fail();
        switch (*m_position++) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            const auto codeUnit = [this]() -> std::uint32_t {
                std::uint32_t value = 0;
                if (m_end - m_position < 4 ||
                    std::from_chars(m_position, m_position + 4, value, 16).ptr != m_position + 4)
                    fail();
                m_position += 4;
                return value;
            };
            std::uint32_t codePoint = codeUnit();
            if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
                fail();
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                // Only a pair makes a code point.
                if (m_end - m_position < 2 || m_position[0] != '\\' || m_position[1] != 'u')
                    fail();
                m_position += 2;
                const std::uint32_t low = codeUnit();
                if (low < 0xDC00 || low > 0xDFFF)
                    fail();
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUTF8(out, codePoint);
            break;
        }
        default:
            fail();
        }
    }
}

// The number's kind is the parser's: without a fraction or an exponent a
// signed or unsigned integer where it fits, otherwise a double.
void JSONTextReader::scanNumber(char first) {
    const char* start = m_position - 1;
    const bool negative = first == '-';
    const char* digits = negative ? m_position : start;
    if (negative) {
        if (m_position == m_end || !isDigit(*m_position))
            fail();
        ++m_position;
    }
    const bool leadingZero = *digits == '0';
    while (m_position != m_end && isDigit(*m_position)) {
        if (leadingZero)
            fail();
        ++m_position;
    }
    const char* integerEnd = m_position;
    bool whole = true;
    if (m_position != m_end && *m_position == '.') {
        whole = false;
        ++m_position;
        if (m_position == m_end || !isDigit(*m_position))
            fail();
        while (m_position != m_end && isDigit(*m_position))
            ++m_position;
    }
    if (m_position != m_end && (*m_position == 'e' || *m_position == 'E')) {
        whole = false;
        ++m_position;
        if (m_position != m_end && (*m_position == '+' || *m_position == '-'))
            ++m_position;
        if (m_position == m_end || !isDigit(*m_position))
            fail();
        while (m_position != m_end && isDigit(*m_position))
            ++m_position;
    }
    if (whole) {
        std::uint64_t magnitude = 0;
        const auto [end, error] = std::from_chars(digits, integerEnd, magnitude);
        if (error == std::errc() && end == integerEnd) {
            constexpr std::uint64_t smallestMagnitude = std::uint64_t{1} << 63;
            if (!negative) {
                m_unsigned = magnitude;
                m_token = Token::unsignedInteger;
                return;
            }
            if (magnitude <= smallestMagnitude) {
                m_integer = magnitude == smallestMagnitude
                                ? std::numeric_limits<std::int64_t>::min()
                                : -static_cast<std::int64_t>(magnitude);
                m_token = Token::integer;
                return;
            }
        }
    }
    // Correctly rounded, as the parser's strtod is. A number out of a
    // double's range is the parser's to judge.
    const auto [end, error] = std::from_chars(start, m_position, m_number);
    if (error != std::errc() || end != m_position || !std::isfinite(m_number))
        fail();
    m_token = Token::number;
}

namespace json {

Json treeOf(std::string_view text, std::size_t maxDepth) {
    if (maxDepth == std::numeric_limits<std::size_t>::max())
        return parseStoredJSON(text);
    auto parsed = parseUntrustedJSONExplained(text, maxDepth);
    if (!parsed.value)
        throw DecodeError("", "the text is not valid JSON (" + parsed.error + ")");
    return std::move(*parsed.value);
}

} // namespace json

} // namespace vantorel
