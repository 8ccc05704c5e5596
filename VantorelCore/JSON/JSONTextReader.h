#pragma once

// Reads JSON text token by token. It takes only text the library's parser
// takes and reads the same values from it (strings, escapes and UTF-8,
// numbers and their kinds, white space, a leading byte-order mark); where it
// is in any doubt (a number out of range, say) it throws JSONSyntaxError, and
// readText leaves the text to the library's parser.

#include <VantorelCore/JSON/JSONReader.h>

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace vantorel {

class JSONTextReader final : public JSONReader {
public:
    // `text` must outlive the reader. Nesting deeper than maxDepth is a
    // syntax error, as parseUntrustedJSON refuses it.
    explicit JSONTextReader(std::string_view text,
                            std::size_t maxDepth = std::numeric_limits<std::size_t>::max());

    Token next() override;
    // After the last token of the document: throws JSONSyntaxError unless
    // only white space follows.
    void finish();

private:
    enum class Expect {
        value,
        valueOrEnd,
        separatorOrEnd,
        keyOrEnd,
        separatorOrEndObject,
        nothing
    };

    char nextCharacter(); // after white space; '\0' at the end
    Token value(char first);
    Token key(char first);
    Token close();
    void afterValue();
    void literal(std::string_view rest);
    void scanString(std::string& out);
    void scanNumber(char first);
    [[noreturn]] void fail() const;

    const char* m_position;
    const char* m_end;
    std::size_t m_maxDepth;
    Expect m_expect = Expect::value;
    std::vector<bool> m_objects; // per open container: whether it is an object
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
