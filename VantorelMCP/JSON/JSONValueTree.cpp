/*
 * Builds a JSONValue in place from a sequence of writer calls. Scalars and newly opened containers
 * go through add, which stores them at the root, at the end of the innermost open array, or under
 * the pending key of the innermost open object. Begin and end calls must therefore pair up, and
 * key must precede each member's value. A parsed Json tree is replayed through these same calls.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelMCP/JSON/JSONValueTree.h>

#include <cmath>
#include <limits>

namespace vantorel {

// The pointers in m_open stay valid because only the innermost open container grows: when an
// array's push_back moves its elements, none of them is still open.
JSONValue& JSONValueTree::add(JSONValue value) {
    if (m_open.empty()) {
        m_root = std::move(value);
        return m_root;
    }
    JSONValue& container = *m_open.back();
    if (auto* array = container.arrayValue()) {
        array->push_back(std::move(value));
        return array->back();
    }
    // A key given twice keeps its last value, as decoding the text does.
    return (*container.objectValue())[m_key] = std::move(value);
}

void JSONValueTree::null() {
    add(nullptr);
}

void JSONValueTree::boolean(bool value) {
    add(value);
}

void JSONValueTree::integer(std::int64_t value) {
    add(value);
}

void JSONValueTree::unsignedInteger(std::uint64_t value) {
    // 9223372036854775807 stays an integer; 9223372036854775808 becomes a double.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        add(static_cast<std::int64_t>(value));
    else
        add(static_cast<double>(value));
}

void JSONValueTree::number(double value) {
    if (!std::isfinite(value))
        throw EncodeError("A number that is not finite cannot be written.");
    // The text holds the shortest form that reads back as this very number.
    add(value);
}

void JSONValueTree::string(std::string_view value) {
    if (Text::isValidUTF8(value)) {
        add(value);
        return;
    }
    // What the writer puts in place of the bytes that do not decode, read back.
    std::string text;
    appendJSONString(text, value);
    add(parseStoredJSON(text).get<std::string>());
}

void JSONValueTree::beginArray() {
    // Keeps the address of the stored array, not of the temporary, so later elements land in the
    // tree itself.
    m_open.push_back(&add(JSONValue::Array{}));
}

void JSONValueTree::endArray() {
    m_open.pop_back();
}

void JSONValueTree::beginObject() {
    m_open.push_back(&add(JSONValue::Object{}));
}

void JSONValueTree::key(std::string_view key) {
    // One pending key is enough: an outer object's member is already stored under its key before a
    // nested object overwrites this.
    m_key = key;
}

void JSONValueTree::endObject() {
    m_open.pop_back();
}

void JSONValueTree::value(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        null();
        return;
    case Json::value_t::boolean:
        boolean(value.get<bool>());
        return;
    case Json::value_t::number_integer:
        integer(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        unsignedInteger(value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        number(value.get<double>());
        return;
    case Json::value_t::string:
        string(value.get_ref<const std::string&>());
        return;
    case Json::value_t::array:
        beginArray();
        for (const auto& element : value)
            this->value(element);
        endArray();
        return;
    case Json::value_t::object:
        beginObject();
        for (const auto& [name, member] : value.items()) {
            key(name);
            this->value(member);
        }
        endObject();
        return;
    // Neither kind has a JSON form, so both end up as null.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    null();
}

} // namespace vantorel
