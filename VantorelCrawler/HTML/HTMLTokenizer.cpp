#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unicode/uchar.h>
#include <unordered_set>

namespace vantorel {

// HTMLTokenizer::Text (a token) hides the text utilities inside the class.
namespace text = vantorel::Text;

const std::array<HTMLTokenizer::NamedEntity, 2231> HTMLTokenizer::namedEntities{{
#include <VantorelCrawler/HTML/NamedCharacterReferences.inc>
}};

namespace {

// A tag with more attributes than this checks repeated names with a hash set,
// so a hostile tag with a hundred thousand attributes stays linear.
constexpr std::size_t attributesScannedLinearly = 8;

// What a byte means to the scans of names and values, from one table.
enum ByteKind : std::uint8_t {
    whitespaceByte = 1u << 0,
    endsTagName = 1u << 1,       // white space, "/" and ">"
    endsAttributeName = 1u << 2, // white space, ">", "/" and "="
    endsUnquotedValue = 1u << 3, // white space and ">"
    upperCaseByte = 1u << 4,     // A to Z
    nonASCIIByte = 1u << 5,
};

constexpr auto byteKinds = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        std::uint8_t kind = 0;
        const bool whitespace = b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == ' ';
        if (whitespace)
            kind |= whitespaceByte | endsTagName | endsAttributeName | endsUnquotedValue;
        if (b == '/')
            kind |= endsTagName | endsAttributeName;
        if (b == '>')
            kind |= endsTagName | endsAttributeName | endsUnquotedValue;
        if (b == '=')
            kind |= endsAttributeName;
        if (b >= 'A' && b <= 'Z')
            kind |= upperCaseByte;
        if (b >= 0x80)
            kind |= nonASCIIByte;
        table[static_cast<std::size_t>(b)] = kind;
    }
    return table;
}();

std::uint8_t kindOf(char c) {
    return byteKinds[static_cast<unsigned char>(c)];
}

bool isASCIILetter(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool isASCIIDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool isASCIIHexDigit(char32_t c) {
    return isASCIIDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isASCIIAlphanumeric(char32_t c) {
    return isASCIIDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Character references are found by walking characters (grapheme clusters):
// an ASCII character that a combining mark (or a joiner or spacing mark)
// follows, or that a prepended mark precedes, belongs to a larger character
// and is not itself an "&", "#", digit, letter or ";". These helpers answer
// that for one ASCII byte of valid UTF-8 text.
bool extendsPreviousCharacter(char32_t c) {
    if (c < 0x80)
        return false;
    const auto kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

bool joinsNextCharacter(char32_t c) {
    if (c < 0x80)
        return false;
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) ==
           U_GCB_PREPEND;
}

char32_t codePointBefore(std::string_view text, std::size_t position) {
    std::size_t start = position;
    do {
        --start;
    } while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
    std::size_t offset = start;
    return text::nextCodePoint(text, offset).value_or(0);
}

// The ASCII character at `position` as a character of its own, or nothing
// when it is not ASCII or is part of a larger cluster.
std::optional<char32_t> standaloneASCII(std::string_view text, std::size_t position) {
    if (position >= text.size())
        return std::nullopt;
    const auto b = static_cast<unsigned char>(text[position]);
    if (b >= 0x80)
        return std::nullopt;
    if (position + 1 < text.size() && static_cast<unsigned char>(text[position + 1]) >= 0x80) {
        std::size_t offset = position + 1;
        if (extendsPreviousCharacter(text::nextCodePoint(text, offset).value_or(0)))
            return std::nullopt;
    }
    if (position > 0 && static_cast<unsigned char>(text[position - 1]) >= 0x80 &&
        joinsNextCharacter(codePointBefore(text, position)))
        return std::nullopt;
    return static_cast<char32_t>(b);
}

struct CharacterReference {
    std::string characters;
    std::size_t end; // just after the reference
};

// The longest names: 31 letters and digits and the ";" (the legacy forms
// without one have at most 6).
constexpr std::size_t longestEntityName = 31;
constexpr std::size_t longestLegacyEntityName = 6;

std::optional<std::string_view> namedEntity(std::string_view name) {
    const auto& entities = HTMLTokenizer::namedEntities;
    const auto found = std::lower_bound(entities.begin(), entities.end(), name,
                                        [](const HTMLTokenizer::NamedEntity& entity,
                                           std::string_view key) { return entity.name < key; });
    if (found == entities.end() || found->name != name)
        return std::nullopt;
    return found->characters;
}

// The code point a numeric reference stands for: NUL, surrogates and values
// beyond Unicode are U+FFFD, and 0x80 to 0x9F are read as windows-1252, as
// browsers read "&#150;" as an en dash.
char32_t numericReferenceCharacter(std::uint32_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return text::replacementCharacter;
    if (value >= 0x80 && value <= 0x9F)
        return windows1252Character(static_cast<unsigned char>(value));
    return value;
}

// The reference that starts at `start`, just after an ampersand.
std::optional<CharacterReference> characterReference(std::string_view text, std::size_t start,
                                                     bool inAttributeValue) {
    if (start >= text.size())
        return std::nullopt;

    if (standaloneASCII(text, start) == U'#') {
        std::size_t digits = start + 1;
        bool hexadecimal = false;
        if (const auto x = standaloneASCII(text, digits); x == U'x' || x == U'X') {
            hexadecimal = true;
            ++digits;
        }
        if (digits >= text.size())
            return std::nullopt;
        std::size_t end = digits;
        std::uint32_t value = 0;
        while (end - digits <= 8) {
            const auto c = standaloneASCII(text, end);
            if (!c || !(hexadecimal ? isASCIIHexDigit(*c) : isASCIIDigit(*c)))
                break;
            const std::uint32_t digit = *c <= '9' ? *c - '0' : (*c | 0x20) - 'a' + 10;
            value = value * (hexadecimal ? 16 : 10) + digit; // 8 digits always fit
            ++end;
        }
        const std::size_t length = end - digits;
        if (length == 0 || length > 8)
            return std::nullopt;
        if (standaloneASCII(text, end) == U';')
            ++end;
        std::string characters;
        text::appendUTF8(characters, numericReferenceCharacter(value));
        return CharacterReference{std::move(characters), end};
    }

    // The longest name the table holds: the whole run of letters and digits
    // with the ";" after it, else the longest legacy name the run begins with.
    std::size_t run = start;
    while (run - start < longestEntityName) {
        const auto c = standaloneASCII(text, run);
        if (!c || !isASCIIAlphanumeric(*c))
            break;
        ++run;
    }
    if (run == start)
        return std::nullopt;
    if (standaloneASCII(text, run) == U';') {
        std::string name(text.substr(start, run - start));
        name += ';';
        if (const auto characters = namedEntity(name))
            return CharacterReference{std::string(*characters), run + 1};
    }
    for (std::size_t end = std::min(run, start + longestLegacyEntityName); end > start; --end) {
        const auto characters = namedEntity(text.substr(start, end - start));
        if (!characters)
            continue;
        if (inAttributeValue) {
            const auto next = standaloneASCII(text, end);
            if (next && (*next == U'=' || isASCIIAlphanumeric(*next)))
                return std::nullopt; // "?a=1&copy=2" keeps its parameter
        }
        return CharacterReference{std::string(*characters), end};
    }
    return std::nullopt;
}

bool contains(const auto& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Appends the text with its character references replaced.
void appendDecodingEntities(std::string& out, std::string_view text, bool inAttributeValue) {
    std::size_t ampersand = text.find('&');
    std::size_t copied = 0;
    while (ampersand != std::string_view::npos) {
        std::optional<CharacterReference> reference;
        if (standaloneASCII(text, ampersand))
            reference = characterReference(text, ampersand + 1, inAttributeValue);
        if (reference) {
            out.append(text.substr(copied, ampersand - copied));
            out += reference->characters;
            copied = reference->end;
            ampersand = text.find('&', reference->end);
        } else {
            // The characters after a stray ampersand are ordinary text; a
            // later ampersand among them is tried again.
            ampersand = text.find('&', ampersand + 1);
        }
    }
    out.append(text.substr(copied));
}

// The entry of rawTextElements for the name, if there is one. The names
// have three to eight letters and begin with one of five, which rules out
// most tags at once.
const std::string_view* rawTextElementEntry(std::string_view name) {
    if (name.size() < 3 || name.size() > 8)
        return nullptr;
    switch (name.front()) {
    case 'i':
    case 'n':
    case 's':
    case 't':
    case 'x':
        break;
    default:
        return nullptr;
    }
    const auto& names = HTMLTokenizer::rawTextElements;
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? nullptr : &*found;
}

template <typename Attributes>
const auto* findAttribute(std::string_view name, const Attributes& attributes) {
    for (const auto& attribute : attributes) {
        if (HTMLTokenizer::sameName(attribute.name, name))
            return &attribute;
    }
    return static_cast<decltype(&*std::begin(attributes))>(nullptr);
}

template <typename Attributes>
std::optional<std::string_view> valueOf(std::string_view name, const Attributes& attributes) {
    const auto* attribute = findAttribute(name, attributes);
    if (!attribute || !attribute->value)
        return std::nullopt;
    return std::string_view(*attribute->value);
}

} // namespace

bool HTMLTokenizer::isRawTextElement(std::string_view name) {
    return contains(rawTextElements, name);
}

bool HTMLTokenizer::isEscapableRawTextElement(std::string_view name) {
    return contains(escapableRawTextElements, name);
}

std::string HTMLTokenizer::decodingEntities(std::string_view text, bool inAttributeValue) {
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    appendDecodingEntities(out, text, inAttributeValue);
    return out;
}

std::optional<std::string_view>
HTMLTokenizer::attributeValue(std::string_view name, const std::vector<Attribute>& attributes) {
    return valueOf(name, attributes);
}

std::optional<std::string_view>
HTMLTokenizer::attributeValue(std::string_view name, std::span<const AttributeView> attributes) {
    return valueOf(name, attributes);
}

bool HTMLTokenizer::hasAttribute(std::string_view name, const std::vector<Attribute>& attributes) {
    return findAttribute(name, attributes) != nullptr;
}

bool HTMLTokenizer::hasAttribute(std::string_view name, std::span<const AttributeView> attributes) {
    return findAttribute(name, attributes) != nullptr;
}

std::vector<HTMLTokenizer::Token> HTMLTokenizer::tokens(std::string_view document) {
    std::vector<Token> result;
    HTMLTokenizer tokenizer(document);
    while (auto token = tokenizer.next())
        result.push_back(std::move(*token));
    return result;
}

HTMLTokenizer::HTMLTokenizer(std::string_view document)
    : m_bytes(document)
    // Cuts between tokens fall next to ASCII bytes, so every piece of a
    // valid document is valid itself and needs no replacing.
    , m_validUTF8(text::isValidUTF8(document)) {}

std::optional<HTMLTokenizer::Token> HTMLTokenizer::next() {
    const std::optional<TokenView> view = nextView();
    if (!view)
        return std::nullopt;
    return std::visit(
        Overloaded{
            [](const StartTagView& tag) -> Token {
                StartTag owned{.name = std::string(tag.name),
                               .attributes = {},
                               .selfClosing = tag.selfClosing};
                owned.attributes.reserve(tag.attributes.size());
                for (const auto& attribute : tag.attributes) {
                    owned.attributes.push_back({std::string(attribute.name),
                                                attribute.value
                                                    ? std::optional<std::string>(*attribute.value)
                                                    : std::nullopt});
                }
                return owned;
            },
            [](const EndTagView& tag) -> Token { return EndTag{std::string(tag.name)}; },
            [](const TextView& piece) -> Token { return Text{std::string(piece.text)}; },
        },
        *view);
}

std::optional<HTMLTokenizer::TokenView> HTMLTokenizer::nextView() {
    m_scratchUsed = 0;
    if (m_pendingRawText) {
        PendingRawText& pending = *m_pendingRawText;
        if (!pending.contentDelivered) {
            pending.contentDelivered = true;
            const std::string_view content =
                m_bytes.substr(pending.contentStart, pending.contentEnd - pending.contentStart);
            return TextView{isEscapableRawTextElement(pending.elementName)
                                ? decodedText(content, false)
                                : asText(content)};
        }
        const std::string_view name = pending.elementName;
        m_pendingRawText.reset();
        return EndTagView{name};
    }
    for (;;) {
        if (atEnd())
            return std::nullopt;
        m_tokenStart = m_index;
        if (m_bytes[m_index] != '<')
            return readText(m_index);
        if (auto token = readMarkup())
            return token;
        // A comment, declaration, processing instruction or bogus end tag.
    }
}

std::string& HTMLTokenizer::scratch() {
    if (m_scratchUsed == m_scratch.size())
        m_scratch.emplace_back();
    std::string& string = m_scratch[m_scratchUsed++];
    string.clear();
    return string;
}

std::string_view HTMLTokenizer::asText(std::string_view bytes) {
    if (m_validUTF8)
        return bytes;
    // Bytes become text only through the replacing decoder.
    std::string& replaced = scratch();
    replaced = text::decodeUTF8Replacing(bytes);
    return replaced;
}

std::string_view HTMLTokenizer::decodedText(std::string_view bytes, bool inAttributeValue) {
    const std::string_view read = asText(bytes);
    if (read.find('&') == std::string_view::npos)
        return read;
    std::string& out = scratch();
    appendDecodingEntities(out, read, inAttributeValue);
    return out;
}

std::string_view HTMLTokenizer::lowercasedName(std::string_view bytes, std::uint8_t kinds) {
    // ASCII names, nearly all of them, are lower-cased without ICU, and
    // most are lower case already.
    if (!(kinds & (upperCaseByte | nonASCIIByte)))
        return bytes;
    std::string& lowered = scratch();
    lowered = kinds & nonASCIIByte ? text::lowercased(text::decodeUTF8Replacing(bytes))
                                   : text::asciiLowercased(bytes);
    return lowered;
}

bool HTMLTokenizer::isTagOpenerAt(std::size_t position) const {
    if (position + 1 >= m_bytes.size() || m_bytes[position] != '<')
        return false;
    const auto next = static_cast<unsigned char>(m_bytes[position + 1]);
    return isASCIILetter(next) || next == '!' || next == '/' || next == '?';
}

HTMLTokenizer::TextView HTMLTokenizer::readText(std::size_t from) {
    // The run ends at the first later tag opener; a "<" that opens nothing
    // stays in the text.
    std::size_t end = m_bytes.size();
    std::size_t search = from + 1;
    while (search < m_bytes.size()) {
        const void* found = std::memchr(m_bytes.data() + search, '<', m_bytes.size() - search);
        if (!found)
            break;
        const auto position =
            static_cast<std::size_t>(static_cast<const char*>(found) - m_bytes.data());
        if (isTagOpenerAt(position)) {
            end = position;
            break;
        }
        search = position + 1;
    }
    m_index = end;
    return TextView{decodedText(m_bytes.substr(from, end - from), false)};
}

void HTMLTokenizer::skipWhitespace() {
    while (!atEnd() && (kindOf(m_bytes[m_index]) & whitespaceByte))
        ++m_index;
}

void HTMLTokenizer::skipPastGreaterThan() {
    const std::size_t found = m_bytes.find('>', m_index);
    m_index = found == std::string_view::npos ? m_bytes.size() : found + 1;
}

std::optional<HTMLTokenizer::TokenView> HTMLTokenizer::readMarkup() {
    const std::size_t i = m_index;
    if (i + 1 >= m_bytes.size())
        return readText(i); // a final "<"

    const auto c = static_cast<unsigned char>(m_bytes[i + 1]);
    if (isASCIILetter(c)) {
        m_index = i + 1;
        StartTagView tag;
        tag.name = readTagName();
        readAttributes(tag.selfClosing);
        tag.attributes = m_attributes;
        if (!tag.selfClosing) {
            if (const std::string_view* rawText = rawTextElementEntry(tag.name)) {
                const std::size_t contentStart = m_index;
                const std::size_t contentEnd = readRawText(*rawText);
                m_pendingRawText = PendingRawText{.contentStart = contentStart,
                                                  .contentEnd = contentEnd,
                                                  .elementName = *rawText};
            }
        }
        return tag;
    }
    if (c == '!') {
        if (m_bytes.substr(i, 4) == "<!--") {
            // Searched from after the opener: "<!-->" does not close itself.
            const std::size_t close = m_bytes.find("-->", i + 4);
            m_index = close == std::string_view::npos ? m_bytes.size() : close + 3;
        } else {
            m_index = i;
            skipPastGreaterThan();
        }
        return std::nullopt;
    }
    if (c == '/') {
        m_index = i + 2;
        if (!atEnd() && isASCIILetter(static_cast<unsigned char>(m_bytes[m_index]))) {
            EndTagView tag{readTagName()};
            skipPastGreaterThan(); // attributes of an end tag are ignored
            return tag;
        }
        skipPastGreaterThan();
        return std::nullopt;
    }
    if (c == '?') {
        m_index = i;
        skipPastGreaterThan();
        return std::nullopt;
    }
    return readText(i);
}

std::string_view HTMLTokenizer::readTagName() {
    const std::size_t start = m_index;
    std::uint8_t kinds = 0;
    while (!atEnd()) {
        const std::uint8_t kind = kindOf(m_bytes[m_index]);
        if (kind & endsTagName)
            break;
        kinds |= kind;
        ++m_index;
    }
    return lowercasedName(m_bytes.substr(start, m_index - start), kinds);
}

void HTMLTokenizer::readAttributes(bool& selfClosing) {
    m_attributes.clear();
    m_seenNames.clear(); // filled once the tag has many attributes
    selfClosing = false;
    for (;;) {
        skipWhitespace();
        if (atEnd())
            return; // a tag cut off by the end is still a tag
        const auto b = static_cast<unsigned char>(m_bytes[m_index]);
        ++m_index;
        if (b == '>')
            return;
        if (b == '/') {
            // Only a slash directly before the bracket closes the tag itself.
            selfClosing = !atEnd() && m_bytes[m_index] == '>';
            continue;
        }

        // b always belongs to the name, even when it is "=".
        const std::size_t nameStart = m_index - 1;
        std::uint8_t kinds = kindOf(static_cast<char>(b));
        while (!atEnd()) {
            const std::uint8_t kind = kindOf(m_bytes[m_index]);
            if (kind & endsAttributeName)
                break;
            kinds |= kind;
            ++m_index;
        }
        AttributeView attribute{
            lowercasedName(m_bytes.substr(nameStart, m_index - nameStart), kinds), std::nullopt};

        // The first occurrence of a name wins.
        bool repeated = false;
        if (m_attributes.size() < attributesScannedLinearly) {
            repeated = hasAttribute(attribute.name, m_attributes);
        } else {
            if (m_seenNames.empty()) {
                for (const auto& earlier : m_attributes)
                    m_seenNames.insert(earlier.name);
            }
            repeated = !m_seenNames.insert(attribute.name).second;
        }

        skipWhitespace();
        if (!atEnd() && m_bytes[m_index] == '=') {
            ++m_index;
            skipWhitespace();
            const std::string_view value = readAttributeValue();
            if (!repeated) // a dropped value needs no decoding
                attribute.value = decodedText(value, true);
        }
        if (!repeated)
            m_attributes.push_back(attribute);
        selfClosing = false;
    }
}

std::string_view HTMLTokenizer::readAttributeValue() {
    if (atEnd())
        return {};
    const char quote = m_bytes[m_index];
    if (quote == '"' || quote == '\'') {
        const std::size_t start = m_index + 1;
        const std::size_t close = m_bytes.find(quote, start);
        if (close == std::string_view::npos) {
            m_index = m_bytes.size(); // an unclosed quotation takes the rest
            return m_bytes.substr(start);
        }
        m_index = close + 1;
        return m_bytes.substr(start, close - start);
    }
    // Unquoted: a slash does not end the value.
    const std::size_t start = m_index;
    while (!atEnd() && !(kindOf(m_bytes[m_index]) & endsUnquotedValue))
        ++m_index;
    return m_bytes.substr(start, m_index - start);
}

std::size_t HTMLTokenizer::readRawText(std::string_view elementName) {
    const std::size_t start = m_index;
    const std::size_t patternLength = 2 + elementName.size();
    std::size_t search = start;
    while (search < m_bytes.size()) {
        const std::size_t j = m_bytes.find('<', search);
        if (j == std::string_view::npos || j + patternLength > m_bytes.size())
            break;
        bool matches = m_bytes[j + 1] == '/';
        for (std::size_t k = 0; matches && k < elementName.size(); ++k) {
            auto b = static_cast<unsigned char>(m_bytes[j + 2 + k]);
            if (b >= 'A' && b <= 'Z')
                b = static_cast<unsigned char>(b | 0x20);
            matches = b == static_cast<unsigned char>(elementName[k]);
        }
        if (matches) {
            const std::size_t after = j + patternLength;
            if (after < m_bytes.size()) {
                matches = (kindOf(m_bytes[after]) & endsTagName) != 0;
            }
        }
        if (matches) {
            m_index = j + patternLength;
            skipPastGreaterThan();
            return j;
        }
        search = j + 1;
    }
    m_index = m_bytes.size();
    return m_bytes.size();
}

} // namespace vantorel
