#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelMCP/JSON/JSONValue.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace vantorel {

namespace {

bool isASCII(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Byte-equal texts are equivalent, and an ASCII text is its own normal form,
// so ICU is asked only when both differ and one holds other characters.
bool canonicallyEquivalent(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    if (isASCII(a) && isASCII(b))
        return false;
    return Text::nfc(a) == Text::nfc(b);
}

// The text writeJSON gives the library's tree of the value, written straight
// from the value: an object's members are kept in the library's key order
// already. Depth is bounded by decode's cap for outside input; values built
// in code are shallow.
void appendJSON(Bytes& out, const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Kind::boolean:
        out += *value.boolValue() ? "true" : "false";
        return;
    case JSONValue::Kind::integer: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, *value.integerValue()).ptr;
        out.append(digits, end);
        return;
    }
    case JSONValue::Kind::number:
        if (std::isfinite(*value.numberValue()))
            appendJSONNumber(out, *value.numberValue());
        else
            out += "null";
        return;
    case JSONValue::Kind::string:
        appendJSONString(out, *value.stringValue());
        return;
    case JSONValue::Kind::array: {
        out += '[';
        bool first = true;
        for (const auto& element : *value.arrayValue()) {
            if (!first)
                out += ',';
            first = false;
            appendJSON(out, element);
        }
        out += ']';
        return;
    }
    case JSONValue::Kind::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : *value.objectValue()) {
            if (!first)
                out += ',';
            first = false;
            appendJSONString(out, key);
            out += ':';
            appendJSON(out, member);
        }
        out += '}';
        return;
    }
    case JSONValue::Kind::null:
        break;
    }
    out += "null";
}

JSONValue fromJson(const Json& json) {
    switch (json.type()) {
    case Json::value_t::null:
        return nullptr;
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return json.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        // The parser reads every non-negative integer as unsigned; one
        // beyond the signed range is a number.
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(value);
        return static_cast<double>(value);
    }
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return json.get<std::string>();
    case Json::value_t::array: {
        JSONValue::Array array;
        array.reserve(json.size());
        for (const auto& element : json)
            array.push_back(fromJson(element));
        return array;
    }
    case Json::value_t::object: {
        JSONValue::Object object;
        for (const auto& [key, member] : json.items())
            object.emplace(key, fromJson(member));
        return object;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return nullptr;
}

std::size_t mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

JSONValue JSONValue::object(std::initializer_list<Member> members) {
    Object object;
    for (const auto& member : members) {
        if (!object.try_emplace(member.key, std::move(member.value)).second)
            throw std::invalid_argument("repeated key in a JSON object literal: " + member.key);
    }
    return object;
}

JSONValue JSONValue::array(std::initializer_list<JSONValue> elements) {
    return Array(elements);
}

const JSONValue* JSONValue::operator[](std::string_view key) const {
    const auto* object = objectValue();
    if (!object)
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

Bytes JSONValue::jsonData() const {
    try {
        Bytes out;
        appendJSON(out, *this);
        return out;
    } catch (const std::exception&) {
        return "null";
    }
}

Bytes JSONValue::objectData(const MemberData& members) {
    // The writer puts an object's members in key order, each key written as
    // a string is, with no white space between the parts.
    std::vector<Bytes> keys;
    keys.reserve(members.size());
    std::size_t size = 2 + members.size();
    for (const auto& [key, value] : members) {
        keys.push_back(JSONValue(key).jsonData());
        size += keys.back().size() + value.size();
    }
    // Room for all of it at once: a large answer is copied once, not grown.
    Bytes out;
    out.reserve(size);
    out += '{';
    std::size_t index = 0;
    for (const auto& member : members) {
        if (index > 0)
            out += ',';
        out += keys[index++];
        out += ':';
        out += member.second;
    }
    out += '}';
    return out;
}

std::optional<JSONValue> JSONValue::decode(std::string_view bytes) {
    const auto parsed = parseUntrustedJSON(bytes);
    if (!parsed)
        return std::nullopt;
    return fromJson(*parsed);
}

bool JSONValue::operator==(const JSONValue& other) const {
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::boolean:
        return *boolValue() == *other.boolValue();
    case Kind::integer:
        return *integerValue() == *other.integerValue();
    case Kind::number:
        return *numberValue() == *other.numberValue();
    case Kind::string:
        return canonicallyEquivalent(*stringValue(), *other.stringValue());
    case Kind::array:
        return *arrayValue() == *other.arrayValue();
    case Kind::object: {
        const auto& a = *objectValue();
        const auto& b = *other.objectValue();
        if (a.size() != b.size())
            return false;
        // Both maps are ordered by key, so equal key sets line up.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i->first != j->first || !(i->second == j->second))
                return false;
        }
        return true;
    }
    case Kind::null:
        return true;
    }
    return false;
}

std::size_t JSONValue::hash() const {
    std::size_t seed = std::hash<int>{}(0);
    switch (kind()) {
    case Kind::null:
        return mix(seed, 0);
    case Kind::boolean:
        return mix(mix(seed, 1), std::hash<bool>{}(*boolValue()));
    case Kind::integer:
        return mix(mix(seed, 2), std::hash<std::int64_t>{}(*integerValue()));
    case Kind::number: {
        // 0.0 and -0.0 are equal, so they hash alike.
        const double number = *numberValue() == 0.0 ? 0.0 : *numberValue();
        return mix(mix(seed, 3), std::hash<double>{}(number));
    }
    case Kind::string: {
        const auto& text = *stringValue();
        const auto normalized = isASCII(text) ? text : Text::nfc(text);
        return mix(mix(seed, 4), std::hash<std::string>{}(normalized));
    }
    case Kind::array: {
        seed = mix(mix(seed, 5), arrayValue()->size());
        for (const auto& element : *arrayValue())
            seed = mix(seed, element.hash());
        return seed;
    }
    case Kind::object: {
        // A sum of member hashes does not depend on the members' order.
        std::size_t members = 0;
        for (const auto& [key, value] : *objectValue())
            members += mix(std::hash<std::string>{}(key), value.hash());
        return mix(mix(seed, 6), members);
    }
    }
    return seed;
}

void PrintTo(const JSONValue& value, std::ostream* out) {
    *out << value.jsonText();
}

} // namespace vantorel
