#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/InlineCSS.h>

#include <algorithm>
#include <optional>

namespace vantorel::InlineCSS {

namespace {

enum class TokenKind {
    ident,
    function,
    atKeyword,
    string,
    url,
    colon,
    semicolon,
    openBrace,
    closeBrace,
    openParen,
    closeParen,
    other, // any other code point, a bad string or a bad url
    end,
};

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text; // the lower-case name, or the string or url value
};

bool isNewline(char32_t c) {
    return c == '\n' || c == '\f' || c == '\r';
}

bool isCSSWhitespace(char32_t c) {
    return c == '\t' || c == ' ' || isNewline(c);
}

bool isHexDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameStart(char32_t c) {
    return isLetter(c) || c == '_' || c >= 0x80;
}

bool isNameCharacter(char32_t c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-';
}

bool isNonPrintable(char32_t c) {
    return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

class Scanner {
public:
    explicit Scanner(std::string_view css)
        : m_text(Text::toCodePoints(css)) {}

    Token nextToken() {
        skipWhitespaceAndComments();
        if (atEnd())
            return {TokenKind::end, {}};
        const char32_t c = m_text[m_position];
        if (c == '"' || c == '\'') {
            ++m_position;
            return consumeString(c);
        }
        if (c == '@') {
            if (startsIdentifier(m_position + 1)) {
                ++m_position;
                return {TokenKind::atKeyword, Text::lowercased(consumeName())};
            }
            ++m_position;
            return {TokenKind::other, {}};
        }
        if (startsIdentifier(m_position)) {
            std::string name = Text::lowercased(consumeName());
            if (at(m_position) != U'(')
                return {TokenKind::ident, std::move(name)};
            ++m_position;
            if (name != "url")
                return {TokenKind::function, std::move(name)};
            while (!atEnd() && isCSSWhitespace(m_text[m_position]))
                ++m_position;
            if (at(m_position) == U'"' || at(m_position) == U'\'')
                return {TokenKind::function, std::move(name)}; // the string comes next
            return consumeURL();
        }
        ++m_position;
        switch (c) {
        case ':':
            return {TokenKind::colon, {}};
        case ';':
            return {TokenKind::semicolon, {}};
        case '{':
            return {TokenKind::openBrace, {}};
        case '}':
            return {TokenKind::closeBrace, {}};
        case '(':
            return {TokenKind::openParen, {}};
        case ')':
            return {TokenKind::closeParen, {}};
        default:
            return {TokenKind::other, {}};
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // The code point at a position, or nothing past the end.
    std::optional<char32_t> at(std::size_t position) const {
        if (position >= m_text.size())
            return std::nullopt;
        return m_text[position];
    }

    bool startsWith(std::u32string_view literal) const {
        return std::u32string_view(m_text).substr(m_position, literal.size()) == literal;
    }

    void skipWhitespaceAndComments() {
        while (!atEnd()) {
            if (isCSSWhitespace(m_text[m_position])) {
                ++m_position;
            } else if (startsWith(U"/*")) {
                const std::size_t close = m_text.find(U"*/", m_position + 2);
                m_position = close == std::u32string::npos ? m_text.size() : close + 2;
            } else if (startsWith(U"<!--")) {
                m_position += 4;
            } else if (startsWith(U"-->")) {
                m_position += 3;
            } else {
                return;
            }
        }
    }

    // A backslash that a newline does not follow starts an escape (at the
    // end of the text too, where it reads as U+FFFD).
    bool isValidEscape(std::size_t position) const {
        if (at(position) != U'\\')
            return false;
        const auto next = at(position + 1);
        return !next || !isNewline(*next);
    }

    bool startsIdentifier(std::size_t position) const {
        const auto c = at(position);
        if (!c)
            return false;
        if (*c == '-') {
            const auto next = at(position + 1);
            return next && (*next == '-' || isNameStart(*next) || isValidEscape(position + 1));
        }
        return isNameStart(*c) || isValidEscape(position);
    }

    std::string consumeName() {
        std::string name;
        while (!atEnd()) {
            const char32_t c = m_text[m_position];
            if (isNameCharacter(c)) {
                Text::appendUTF8(name, c);
                ++m_position;
            } else if (isValidEscape(m_position)) {
                ++m_position;
                Text::appendUTF8(name, consumeEscape());
            } else {
                break;
            }
        }
        return name;
    }

    // After the backslash.
    char32_t consumeEscape() {
        if (atEnd())
            return Text::replacementCharacter;
        if (!isHexDigit(m_text[m_position]))
            return m_text[m_position++];
        char32_t value = 0;
        for (int digits = 0; digits < 6 && !atEnd() && isHexDigit(m_text[m_position]); ++digits) {
            const char32_t d = m_text[m_position++];
            value = value * 16 + (d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        }
        if (startsWith(U"\r\n"))
            m_position += 2;
        else if (!atEnd() && isCSSWhitespace(m_text[m_position]))
            ++m_position;
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return Text::replacementCharacter;
        return value;
    }

    // After the opening quotation mark.
    Token consumeString(char32_t quote) {
        std::string value;
        while (!atEnd()) {
            const char32_t c = m_text[m_position];
            if (c == quote) {
                ++m_position;
                return {TokenKind::string, std::move(value)};
            }
            if (isNewline(c))
                return {TokenKind::other, {}}; // a bad string; the newline stays
            ++m_position;
            if (c != '\\') {
                Text::appendUTF8(value, c);
                continue;
            }
            if (atEnd())
                break;
            if (startsWith(U"\r\n")) {
                m_position += 2; // a line continuation
            } else if (isNewline(m_text[m_position])) {
                ++m_position;
            } else {
                Text::appendUTF8(value, consumeEscape());
            }
        }
        return {TokenKind::string, std::move(value)};
    }

    // After "url(" and the white space that follows it.
    Token consumeURL() {
        std::string value;
        while (!atEnd()) {
            const char32_t c = m_text[m_position];
            if (c == ')') {
                ++m_position;
                return {TokenKind::url, std::move(value)};
            }
            if (isCSSWhitespace(c)) {
                while (!atEnd() && isCSSWhitespace(m_text[m_position]))
                    ++m_position;
                if (atEnd())
                    break;
                if (m_text[m_position] == ')') {
                    ++m_position;
                    return {TokenKind::url, std::move(value)};
                }
                return consumeBadURLRemnants();
            }
            if (c == '"' || c == '\'' || c == '(' || isNonPrintable(c))
                return consumeBadURLRemnants();
            if (c == '\\') {
                if (!isValidEscape(m_position))
                    return consumeBadURLRemnants();
                ++m_position;
                Text::appendUTF8(value, consumeEscape());
                continue;
            }
            Text::appendUTF8(value, c);
            ++m_position;
        }
        return {TokenKind::url, std::move(value)};
    }

    Token consumeBadURLRemnants() {
        while (!atEnd()) {
            if (m_text[m_position] == ')') {
                ++m_position;
                break;
            }
            if (isValidEscape(m_position)) {
                ++m_position;
                consumeEscape();
            } else {
                ++m_position;
            }
        }
        return {TokenKind::other, {}};
    }

    std::u32string m_text;
    std::size_t m_position = 0;
};

bool isImageProperty(std::string_view property) {
    return std::find(imageProperties.begin(), imageProperties.end(), property) !=
           imageProperties.end();
}

class StatementScanner {
public:
    explicit StatementScanner(bool isStyleAttribute)
        : m_isStyleAttribute(isStyleAttribute)
        , m_importsAllowed(!isStyleAttribute) {}

    std::vector<Reference> scan(std::string_view css) {
        Scanner scanner(css);
        for (Token token = scanner.nextToken(); token.kind != TokenKind::end;
             token = scanner.nextToken()) {
            const bool ended = handle(token);
            ++m_tokenCount;
            if (ended)
                startStatement();
        }
        return std::move(m_references);
    }

private:
    // Handles one token; true when it ends the statement.
    bool handle(Token& token) {
        // Only the token right after a top-level url( can be its argument.
        const bool urlPending = m_urlPending;
        m_urlPending = false;
        switch (token.kind) {
        case TokenKind::ident:
            if (m_tokenCount == 0)
                m_firstIdentifier = token.text;
            return false;
        case TokenKind::atKeyword:
            if (m_tokenCount == 0)
                m_atRule = token.text;
            return false;
        case TokenKind::colon:
            if (m_tokenCount == 1 && !m_atRule && m_firstIdentifier)
                m_property = m_firstIdentifier;
            return false;
        case TokenKind::function:
            ++m_depth;
            m_urlPending = m_depth == 1 && token.text == "url";
            return false;
        case TokenKind::openParen:
            ++m_depth;
            return false;
        case TokenKind::closeParen:
            if (m_depth > 0)
                --m_depth;
            return false;
        case TokenKind::string:
            if (urlPending) {
                recordURL(std::move(token.text)); // the argument of a top-level url(
            } else if (m_depth == 0 && m_atRule == "import") {
                recordImport(std::move(token.text));
            }
            return false;
        case TokenKind::url:
            if (m_depth == 0)
                recordURL(std::move(token.text));
            return false;
        case TokenKind::semicolon:
            if (!m_blocks.empty() || m_isStyleAttribute)
                return true;
            // At the top level of a style sheet a semicolon may belong to
            // the prelude of a qualified rule.
            if (m_atRule) {
                if (*m_atRule == "namespace")
                    m_importsAllowed = false;
                return true;
            }
            return m_tokenCount == 0;
        case TokenKind::openBrace:
            if (m_blocks.empty())
                m_importsAllowed = false;
            m_blocks.push_back(m_atRule == "font-face");
            return true;
        case TokenKind::closeBrace:
            if (!m_blocks.empty())
                m_blocks.pop_back();
            return true;
        case TokenKind::other:
        case TokenKind::end:
            return false;
        }
        return false;
    }

    void startStatement() {
        m_tokenCount = 0;
        m_firstIdentifier.reset();
        m_atRule.reset();
        m_property.reset();
        m_depth = 0;
        m_urlPending = false;
        m_importRecorded = false;
    }

    void recordURL(std::string value) {
        if (m_atRule) {
            if (*m_atRule == "import")
                recordImport(std::move(value));
            return; // the URL of any other at-rule (@namespace …) means nothing here
        }
        if (!m_property)
            return;
        if (m_blocks.empty()) {
            // A declaration outside any rule counts only in a style attribute.
            if (m_isStyleAttribute)
                recordImage(std::move(value));
            return;
        }
        if (m_blocks.back()) {
            if (*m_property == "src")
                m_references.push_back(
                    {std::move(value), HTTPSubresource::Kind::font, "@font-face"});
            return;
        }
        recordImage(std::move(value));
    }

    void recordImage(std::string value) {
        if (isImageProperty(*m_property))
            m_references.push_back(
                {std::move(value), HTTPSubresource::Kind::cssImage, *m_property});
    }

    // An @import counts before the first block and any @namespace, once.
    void recordImport(std::string value) {
        if (!m_blocks.empty() || !m_importsAllowed || m_importRecorded)
            return;
        m_references.push_back({std::move(value), HTTPSubresource::Kind::cssImport, "@import"});
        m_importRecorded = true;
    }

    const bool m_isStyleAttribute;
    bool m_importsAllowed;
    std::vector<bool> m_blocks; // one per open "{": true for an @font-face block

    std::int64_t m_tokenCount = 0;
    std::optional<std::string> m_firstIdentifier;
    std::optional<std::string> m_atRule;
    std::optional<std::string> m_property;
    std::int64_t m_depth = 0;
    bool m_urlPending = false;
    bool m_importRecorded = false;

    std::vector<Reference> m_references;
};

} // namespace

std::vector<Reference> references(std::string_view css, bool isStyleAttribute) {
    return StatementScanner(isStyleAttribute).scan(css);
}

} // namespace vantorel::InlineCSS
