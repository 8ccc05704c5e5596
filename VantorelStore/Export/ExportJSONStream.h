#pragma once

// Writes an export document's top-level object member by member, in exactly
// the text writeJSON gives the whole value pretty-printed (two-space
// indentation, sorted keys, "/" as it is, non-finite numbers refused), so a
// list of ten thousand pages or a hundred thousand findings is held as one
// element at a time, never as a value of the whole document.

#include <VantorelCore/JSON/JSON.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel {

class ExportJSONStream {
public:
    // Members must be given in ascending key order (the order sorted keys
    // put them in); a key out of order is a programming error and throws
    // std::logic_error. A value holding a non-finite number throws
    // EncodeError, as writeJSON does, and the document is then unusable.
    void member(std::string_view key, const Json& value);

    // A list member given one element at a time, between these two calls.
    void beginList(std::string_view key);
    void element(const Json& value);
    void endList();

    // Closes the object and hands over its text.
    std::string finish();

private:
    void writeKey(std::string_view key);
    void appendIndented(const Json& value, std::string_view indent);

    std::string m_text;
    std::string m_lastKey;
    std::size_t m_members = 0;
    std::size_t m_elements = 0;
    bool m_inList = false;
};

} // namespace vantorel
