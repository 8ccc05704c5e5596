#pragma once

// A forgiving byte-level HTML scanner: start tags with attributes, end tags
// and text. It builds no tree, keeps no element stack and never fails; every
// byte sequence gives a token sequence. Raw-text elements (script, style …)
// are read up to their end tag, so nothing inside them is taken for markup.
//
// Byte offsets (tokenStart, index) let callers find where each token was
// read, which the markup-position scan needs.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorel {

class HTMLTokenizer {
public:
    struct Attribute {
        std::string name; // lower case, never empty
        // Absent for a bare attribute (no equals sign); the empty text when
        // the equals sign is followed by the closing bracket or the end.
        std::optional<std::string> value;

        bool operator==(const Attribute&) const = default;
    };

    struct StartTag {
        std::string name;                  // lower case, never empty
        std::vector<Attribute> attributes; // document order, names distinct
        bool selfClosing = false;

        bool operator==(const StartTag&) const = default;
    };

    struct EndTag {
        std::string name; // lower case, never empty

        bool operator==(const EndTag&) const = default;
    };

    // Character references are decoded, except inside the raw-text elements
    // other than title and textarea.
    struct Text {
        std::string text;

        bool operator==(const Text&) const = default;
    };

    using Token = std::variant<StartTag, EndTag, Text>;

    // Elements whose content is read as text up to their end tag.
    static constexpr std::array<std::string_view, 8> rawTextElements{
        "script", "style", "xmp", "iframe", "noembed", "noframes", "title", "textarea"};
    // The raw-text elements whose content has its character references decoded.
    static constexpr std::array<std::string_view, 2> escapableRawTextElements{"title", "textarea"};

    struct NamedEntity {
        // As written after "&", case-sensitive: with its ";", or without it
        // for the legacy forms browsers also accept ("&copy", "&amp").
        std::string_view name;
        std::string_view characters; // UTF-8; one or two code points
    };
    // The HTML standard's named character references, sorted by name.
    static const std::array<NamedEntity, 2231> namedEntities;

    // The tokenizer reads the document in place: it must outlive the tokenizer.
    explicit HTMLTokenizer(std::string_view document)
        : m_bytes(document) {}

    // The next token; nothing once the input is exhausted and no token is
    // pending. For a token read from the bytes, [tokenStart, index) is the
    // range it came from; for the start tag of a raw-text element that range
    // covers the whole element, end tag included. Delivering a pending token
    // (the content and end tag queued behind such a start tag) moves neither.
    std::optional<Token> next();

    std::size_t tokenStart() const { return m_tokenStart; }
    std::size_t index() const { return m_index; }

    // Every token of a document, in order.
    static std::vector<Token> tokens(std::string_view document);

    // The text with its character references replaced; unchanged when it
    // holds no ampersand. In an attribute value a legacy reference without
    // its ";" that a "=" or a letter or digit follows stays as written, as
    // browsers keep "?a=1&copy=2".
    static std::string decodingEntities(std::string_view text, bool inAttributeValue = false);

    // The value of the first attribute of that (lower-case) name; nothing when
    // there is none or it is bare, so a bare attribute reads as absent here.
    static std::optional<std::string_view> attributeValue(std::string_view name,
                                                          const std::vector<Attribute>& attributes);
    // True when an attribute of that name is present, with or without a value.
    static bool hasAttribute(std::string_view name, const std::vector<Attribute>& attributes);

    static bool isRawTextElement(std::string_view name);
    static bool isEscapableRawTextElement(std::string_view name);

private:
    std::optional<Token> readMarkup();
    Text readText(std::size_t from);
    std::string readTagName();
    std::vector<Attribute> readAttributes(bool& selfClosing);
    std::string readAttributeValue();
    std::string readRawText(std::string_view elementName);

    bool atEnd() const { return m_index >= m_bytes.size(); }
    void skipWhitespace();
    void skipPastGreaterThan();
    bool isTagOpenerAt(std::size_t position) const;

    std::string_view m_bytes;
    std::size_t m_index = 0;
    std::size_t m_tokenStart = 0;
    std::deque<Token> m_pendingTokens;
};

} // namespace vantorel
