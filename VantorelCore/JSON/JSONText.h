#pragma once

// JSON text in and out.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONTextReader.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct JSONWriteOptions {
    // Storage columns write "/" as "\/" (the stored form); the evidence column
    // and the exports leave it as it is.
    bool escapeSlashes = false;
    // Two-space indentation; exports use it.
    bool pretty = false;
};

// Writes with sorted keys. Throws EncodeError for a non-finite number, which
// would otherwise come out as null. Invalid UTF-8 in a string is written with
// U+FFFD in its place, so site text can never make saving fail.
std::string writeJSON(const Json& value, JSONWriteOptions options = {});
// Appends the text writeJSON(value, {.pretty = true}) gives, every line after
// the first indented by `indent` more spaces: a value inside a pretty
// document that is written a piece at a time.
void appendPrettyJSON(std::string& out, const Json& value, unsigned indent);
// Append one string and one finite number as writeJSON writes them: the
// string quoted and escaped as the library escapes it (invalid UTF-8 written
// as U+FFFD), the number in the library's shortest form that reads back as
// the same number. Whoever writes JSON text a piece at a time uses these, so
// the pieces are the library's bytes.
void appendJSONString(std::string& out, std::string_view value, bool escapeSlashes = false);
void appendJSONNumber(std::string& out, double value);

// The deepest nesting accepted from outside input.
inline constexpr std::size_t untrustedJSONMaxDepth = 512;

// Reads JSON from outside (pages, robots.txt neighbours, MCP clients). Any
// fault, including nesting beyond maxDepth and numbers out of range such as
// 1e400, gives nullopt; nothing is thrown.
std::optional<Json> parseUntrustedJSON(std::string_view text,
                                       std::size_t maxDepth = untrustedJSONMaxDepth);
// The same, with the reason a text is refused: the parser's problem in plain
// words with its line and column ("unexpected end of input at line 1,
// column 14"), or a sentence on the depth limit or a NUL byte. `error` is
// empty exactly when `value` is present.
struct UntrustedJSONParse {
    std::optional<Json> value;
    std::string error;
};
UntrustedJSONParse parseUntrustedJSONExplained(std::string_view text,
                                               std::size_t maxDepth = untrustedJSONMaxDepth);

// Reads JSON the system stored itself; a text that does not parse throws DecodeError.
Json parseStoredJSON(std::string_view text);

// Decodes a record from stored JSON text; a record that reads itself is
// read straight from the text, without the tree.
template <typename T>
T decodeStoredJSON(std::string_view text) {
    if constexpr (JSONReadable<T>)
        return json::readText<T>(text);
    else
        return json::decode<T>(parseStoredJSON(text));
}

} // namespace vantorel
