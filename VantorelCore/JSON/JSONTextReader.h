#pragma once

// Reads JSON text token by token. The library's parser reads the text, and
// its events are handed out as tokens, so the reader takes exactly the text
// the parser takes and reads the same values from it; a text the parser
// refuses, or one nested deeper than asked, throws JSONSyntaxError, and
// readText leaves it to the parser's tree, which words the fault.

#include <VantorelCore/JSON/JSONReader.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class JSONTextReader final : public JSONReader {
public:
    // Parses the whole text at once. Nesting deeper than maxDepth is a
    // syntax error, as parseUntrustedJSON refuses it.
    explicit JSONTextReader(std::string_view text,
                            std::size_t maxDepth = std::numeric_limits<std::size_t>::max());

    Token next() override;
    // After the last token of the document: throws JSONSyntaxError unless
    // every token was read.
    void finish();

    // One event of the parser.
    struct Event {
        Token token = Token::null;
        bool boolean = false;
        std::int64_t integer = 0;
        std::uint64_t unsignedInteger = 0;
        double number = 0;
        std::string text; // of a string or a key
    };

private:
    [[noreturn]] void fail() const;

    std::vector<Event> m_events;
    std::size_t m_next = 0;
};

namespace json {

// A record read from stored text: the errors, including a text that is not
// JSON, are those decoding parseStoredJSON's tree gives.
template <typename T>
T readText(std::string_view text, std::size_t maxDepth = std::numeric_limits<std::size_t>::max());

// The tree of stored text, nested at most maxDepth deep; throws DecodeError.
Json treeOf(std::string_view text, std::size_t maxDepth);

template <typename T>
T readText(std::string_view text, std::size_t maxDepth) {
    // The parser ends its input at a NUL byte, and the stored text is refused.
    if (text.find('\0') != std::string_view::npos)
        return json::decode<T>(treeOf(text, maxDepth));
    try {
        JSONTextReader in(text, maxDepth);
        in.next();
        std::optional<DecodeError> refused;
        std::optional<T> value;
        try {
            value.emplace(read<T>(in));
        } catch (const DecodeError& error) {
            // Text that is not JSON further on counts first, as parsing it whole would.
            refused = error;
            in.skipTo(0);
        }
        in.finish();
        if (refused)
            throw *refused;
        return std::move(*value);
    } catch (const JSONSyntaxError&) {
        // The library's parser has the last word, and its words for a fault.
        return json::decode<T>(treeOf(text, maxDepth));
    }
}

} // namespace json

} // namespace vantorel
