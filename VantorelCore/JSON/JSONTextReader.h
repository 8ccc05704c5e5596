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
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vantorel {

// The parts of a text a reader keeps, chosen as the parser meets them, for
// a reader that needs little of a large document. A part dropped is still
// read by the parser, so the text must still be JSON up to where the parse
// ends, but it costs no token; `stop` ends the parse there, and the reader
// hands out what was kept with the containers still open closed.
class JSONTextSelection {
public:
    enum class Choice { keep, drop, stop };
    // Where a value is: the member's key in an object, the index in an array.
    struct Step {
        bool inArray = false;
        std::size_t index = 0;
        std::string key;
    };
    using Place = std::span<const Step>;

    virtual ~JSONTextSelection() = default;
    // Before a member or an element, with the place of its value; dropping
    // a member drops its key too. The document itself is always kept.
    virtual Choice value(Place place) = 0;
    // A string member or element kept so far, before it is kept.
    virtual Choice text(Place, std::string_view) { return Choice::keep; }
};

class JSONTextReader final : public JSONReader {
public:
    // Parses the whole text at once. Nesting deeper than maxDepth is a
    // syntax error, as parseUntrustedJSON refuses it.
    explicit JSONTextReader(std::string_view text,
                            std::size_t maxDepth = std::numeric_limits<std::size_t>::max());
    // Only the parts the selection keeps, up to where it stops the parse.
    JSONTextReader(std::string_view text, JSONTextSelection& selection);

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

// A record read from the parts of stored text the selection keeps, by
// `read(JSONReader&)`; nothing when the text up to the parse's end is not
// JSON or the record does not read from those parts, for the caller to read
// the whole text and give its errors.
template <typename Read>
auto readSelectedText(std::string_view text, JSONTextSelection& selection, Read&& read)
    -> std::optional<std::invoke_result_t<Read&, JSONReader&>>;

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

template <typename Read>
auto readSelectedText(std::string_view text, JSONTextSelection& selection, Read&& read)
    -> std::optional<std::invoke_result_t<Read&, JSONReader&>> {
    // The parser ends its input at a NUL byte, which whole text refuses.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    try {
        JSONTextReader in(text, selection);
        in.next();
        auto value = read(static_cast<JSONReader&>(in));
        in.finish();
        return value;
    } catch (const JSONSyntaxError&) {
        return std::nullopt;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace json

} // namespace vantorel
