#pragma once

// The one in-memory form of JSON on the MCP side: JSON-RPC messages, tool
// arguments, input schemas and tool results. Integers stay apart from
// floating-point numbers, so counts and request identifiers go back out
// exactly as they came in. A plain value, shared freely across threads.

#include <VantorelCore/Support/Bytes.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vantorel {

class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;

    // In the order of the cases.
    enum class Kind { boolean, integer, number, string, array, object, null };

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value)
        : m_storage(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) JSONValue(T value)
        : m_storage(static_cast<std::int64_t>(value)) {}
    JSONValue(double value)
        : m_storage(value) {}
    JSONValue(std::string value)
        : m_storage(std::move(value)) {}
    JSONValue(std::string_view value)
        : m_storage(std::string(value)) {}
    JSONValue(const char* value)
        : m_storage(std::string(value)) {}
    JSONValue(Array value)
        : m_storage(std::move(value)) {}
    JSONValue(Object value)
        : m_storage(std::move(value)) {}

    // One member of an object literal. The value is moved into the object,
    // not copied: a literal's members are const, and an answer's large
    // lists would otherwise be copied whole at every level.
    struct Member;
    // An object from key and value pairs. The keys must be distinct: a
    // repeated key is a programming error and throws std::invalid_argument.
    static JSONValue object(std::initializer_list<Member> members);
    static JSONValue array(std::initializer_list<JSONValue> elements);

    Kind kind() const { return static_cast<Kind>(m_storage.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The member's value when this is an object holding the key.
    const JSONValue* operator[](std::string_view key) const;

    const bool* boolValue() const { return std::get_if<bool>(&m_storage); }
    const std::int64_t* integerValue() const { return std::get_if<std::int64_t>(&m_storage); }
    const double* numberValue() const { return std::get_if<double>(&m_storage); }
    const std::string* stringValue() const { return std::get_if<std::string>(&m_storage); }
    const Array* arrayValue() const { return std::get_if<Array>(&m_storage); }
    Array* arrayValue() { return std::get_if<Array>(&m_storage); }
    const Object* objectValue() const { return std::get_if<Object>(&m_storage); }
    Object* objectValue() { return std::get_if<Object>(&m_storage); }

    // Compact JSON: keys sorted, "/" not escaped, no added white space.
    // Numbers that are not finite are written as null; a string that is
    // not valid UTF-8 is written with U+FFFD in place of the bad bytes.
    Bytes jsonData() const;
    std::string jsonText() const { return jsonData(); }
    // The compact JSON of an object whose member values are compact JSON
    // texts already, byte for byte what jsonData() writes for the object
    // holding those values: a large value written once can go into many
    // answers. The texts are read, not kept.
    using MemberData = std::map<std::string, std::string_view, std::less<>>;
    static Bytes objectData(const MemberData& members);

    // One JSON value, or nothing for anything else (empty input included).
    // Nesting beyond 512 levels counts as not JSON, so no walk over a
    // decoded value can exhaust the stack.
    static std::optional<JSONValue> decode(std::string_view bytes);

    // Same case and equal payloads: an integer never equals a number; numbers
    // compare as doubles (0.0 equals -0.0, a NaN equals nothing); strings are
    // equal when canonically equivalent; member order plays no part.
    bool operator==(const JSONValue& other) const;

    std::size_t hash() const;

private:
    using Storage =
        std::variant<bool, std::int64_t, double, std::string, Array, Object, std::nullptr_t>;
    Storage m_storage{nullptr};
};

struct JSONValue::Member {
    std::string key;
    mutable JSONValue value;
};

// For test output and diagnostics: the compact JSON text.
void PrintTo(const JSONValue& value, std::ostream* out);

} // namespace vantorel

template <>
struct std::hash<vantorel::JSONValue> {
    std::size_t operator()(const vantorel::JSONValue& value) const noexcept { return value.hash(); }
};
