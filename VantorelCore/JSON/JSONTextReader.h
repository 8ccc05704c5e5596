#pragma once

// Reads JSON text token by token with the library's own lexer, so it takes
// exactly the text the library's parser takes (strings, escapes and UTF-8,
// numbers and their kinds, white space, a leading byte-order mark) and reads
// the same values from it.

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
    using Lexer =
        nlohmann::detail::lexer<Json, nlohmann::detail::iterator_input_adapter<const char*>>;
    using LexerToken = Lexer::token_type;

    enum class Expect {
        value,
        valueOrEnd,
        separatorOrEnd,
        keyOrEnd,
        separatorOrEndObject,
        nothing
    };

    Token value(LexerToken token);
    Token key(LexerToken token);
    Token close();
    void afterValue();
    [[noreturn]] void fail() const;

    Lexer m_lexer;
    std::size_t m_maxDepth;
    Expect m_expect = Expect::value;
    std::vector<bool> m_objects; // per open container: whether it is an object
};

namespace json {

// A record read from stored text: the errors, including a text that is not
// JSON, are those decoding parseStoredJSON's tree gives.
template <typename T>
T readText(std::string_view text, std::size_t maxDepth = std::numeric_limits<std::size_t>::max());

[[noreturn]] void throwStoredSyntaxError(std::string_view text);

template <typename T>
T readText(std::string_view text, std::size_t maxDepth) {
    // The parser ends its input at a NUL byte; parseStoredJSON refuses it.
    if (text.find('\0') != std::string_view::npos)
        throwStoredSyntaxError(text);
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
        throwStoredSyntaxError(text);
    }
}

} // namespace json

} // namespace vantorel
