#pragma once

// A forgiving byte-level HTML scanner: start tags with attributes, end tags
// and text. It builds no tree, keeps no element stack and never fails; every
// byte sequence gives a token sequence. Raw-text elements (script, style …)
// are read up to their end tag, so nothing inside them is taken for markup.
//
// Byte offsets (tokenStart, index) let callers find where each token was
// read, which the markup-position scan needs.
//
// Tokens come in two forms: owning values (next, tokens) and views that hold
// only until the next call (nextView), for a reader that handles each token
// at once. A view points into the document wherever the document holds the
// token as it reads (valid UTF-8, a lower-case name, no character
// reference), so most of a page is never copied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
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

    // The same tokens as views; see nextView.
    struct AttributeView {
        std::string_view name;
        std::optional<std::string_view> value;

        bool operator==(const AttributeView&) const = default;
    };
    struct StartTagView {
        std::string_view name;
        std::span<const AttributeView> attributes;
        bool selfClosing = false;
    };
    struct EndTagView {
        std::string_view name;
    };
    struct TextView {
        std::string_view text;
    };
    using TokenView = std::variant<StartTagView, EndTagView, TextView>;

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
    explicit HTMLTokenizer(std::string_view document);

    // The next token; nothing once the input is exhausted and no token is
    // pending. For a token read from the bytes, [tokenStart, index) is the
    // range it came from; for the start tag of a raw-text element that range
    // covers the whole element, end tag included. Delivering a pending token
    // (the content and end tag queued behind such a start tag) moves neither.
    std::optional<Token> next();
    // The next token as views into the document or the tokenizer, valid
    // until the next call of either.
    std::optional<TokenView> nextView();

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
    static std::optional<std::string_view>
    attributeValue(std::string_view name, std::span<const AttributeView> attributes);
    // True when an attribute of that name is present, with or without a value.
    static bool hasAttribute(std::string_view name, const std::vector<Attribute>& attributes);
    static bool hasAttribute(std::string_view name, std::span<const AttributeView> attributes);

    // Element and attribute names are looked up in every tag: the lengths
    // tell most names apart, and the rest are short enough that comparing
    // them in line beats a call to memcmp.
    static bool sameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    static bool isRawTextElement(std::string_view name);
    static bool isEscapableRawTextElement(std::string_view name);

private:
    // A raw-text element's content and end tag, delivered after its start tag.
    struct PendingRawText {
        std::size_t contentStart = 0;
        std::size_t contentEnd = 0;
        std::string_view elementName; // one of rawTextElements
        bool contentDelivered = false;
    };

    std::optional<TokenView> readMarkup();
    TextView readText(std::size_t from);
    std::string_view readTagName();
    void readAttributes(bool& selfClosing);
    std::string_view readAttributeValue();
    std::size_t readRawText(std::string_view elementName);

    bool atEnd() const { return m_index >= m_bytes.size(); }
    void skipWhitespace();
    void skipPastGreaterThan();
    bool isTagOpenerAt(std::size_t position) const;

    // Bytes as the token holds them: replaced where they are not valid
    // UTF-8, character references decoded, names lower-cased. A view of the
    // document when nothing changes, else of a scratch string.
    std::string_view asText(std::string_view bytes);
    std::string_view decodedText(std::string_view bytes, bool inAttributeValue);
    // `kinds` are the byte kinds the scan of the name saw (its ByteKinds).
    std::string_view lowercasedName(std::string_view bytes, std::uint8_t kinds);
    // A string that lives until the next token is asked for.
    std::string& scratch();

    std::string_view m_bytes;
    bool m_validUTF8 = true;
    std::size_t m_index = 0;
    std::size_t m_tokenStart = 0;
    std::optional<PendingRawText> m_pendingRawText;
    // The current token's attributes and decoded strings; a deque keeps the
    // strings in place while more are added, and their room from token to
    // token.
    std::vector<AttributeView> m_attributes;
    std::unordered_set<std::string_view> m_seenNames;
    std::deque<std::string> m_scratch;
    std::size_t m_scratchUsed = 0;
};

} // namespace vantorel
