#pragma once

// Writes an export document's top-level object member by member, in exactly
// the text writeJSON gives the whole value pretty-printed (two-space
// indentation, sorted keys, "/" as it is, non-finite numbers refused), so a
// list of ten thousand pages or a hundred thousand findings is held as one
// element at a time, never as a value of the whole document; with a sink,
// not even its text is held.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/Bytes.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel {

class ExportJSONStream {
public:
    // The text is kept until finish() hands it over.
    ExportJSONStream() = default;
    // The text goes to `sink` as it is made, a member or element at a time
    // in pieces of a few hundred kilobytes; finish() hands over nothing.
    explicit ExportJSONStream(ByteSink sink);

    // Members must be given in ascending key order (the order sorted keys
    // put them in); a key out of order is a programming error and throws
    // std::logic_error. A value holding a non-finite number throws
    // EncodeError, as writeJSON does, and the document is then unusable.
    void member(std::string_view key, const Json& value);

    // A list member given one element at a time, between these two calls.
    void beginList(std::string_view key);
    void element(const Json& value);
    void endList();

    // Closes the object and hands over its text, what the sink has not had.
    std::string finish();

private:
    void writeKey(std::string_view key);
    void appendIndented(const Json& value, std::string_view indent);
    // Hands the text to the sink once it has grown, or when `all`.
    void flush(bool all = false);

    ByteSink m_sink;
    std::string m_text;
    std::string m_lastKey;
    std::size_t m_members = 0;
    std::size_t m_elements = 0;
    bool m_inList = false;
};

} // namespace vantorel
