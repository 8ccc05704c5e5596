#pragma once

// Strict JSON coding for stored records, on nlohmann-json.
//
// Records implement
//     Json toJSON() const;
//     static T fromJSON(const Json& json);   // throws DecodeError
// and use required/optional/put/putIfPresent for their keys. The rules:
// a missing key or null reads as absent; a present value of the wrong type is
// an error (a bool is not an integer, 1.5 is not an integer); unknown keys are
// ignored; absent optionals are left out, never written as null; enumerations
// travel as their raw values.

#include <VantorelCore/Support/Error.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

using Json = nlohmann::json;

// A stored document that does not have the expected form. path() names where
// ("snapshot.links[3].href").
class DecodeError : public Error {
public:
    DecodeError(std::string path, std::string problem);

    const std::string& path() const { return m_path; }
    const std::string& problem() const { return m_problem; }

    // The same error one level further out.
    DecodeError within(std::string_view key) const;
    DecodeError withinIndex(std::size_t index) const;

private:
    std::string m_path;
    std::string m_problem;
};

// A value that cannot be written (a non-finite number).
class EncodeError : public Error {
public:
    using Error::Error;
};

template <typename T>
concept JSONRecord = requires(const T& value, const Json& json) {
    { value.toJSON() } -> std::convertible_to<Json>;
    { T::fromJSON(json) } -> std::same_as<T>;
};

template <typename T>
struct JSONCoding; // specialised below for the value kinds the records use

namespace json {

std::string typeName(const Json& value);
[[noreturn]] void throwTypeMismatch(const Json& value, std::string_view expected);

template <typename T>
T decode(const Json& value) {
    return JSONCoding<T>::decode(value);
}

template <typename T>
Json encode(const T& value) {
    return JSONCoding<T>::encode(value);
}

// Throws DecodeError unless the value is an object.
const Json& requireObject(const Json& value);

// A required key: missing or null is an error.
template <typename T>
T required(const Json& object, std::string_view key) {
    requireObject(object);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        throw DecodeError(std::string(key), "required value is missing");
    try {
        return decode<T>(*it);
    } catch (const DecodeError& error) {
        throw error.within(key);
    }
}

// An optional key: missing or null reads as absent.
template <typename T>
std::optional<T> optional(const Json& object, std::string_view key) {
    requireObject(object);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    try {
        return decode<T>(*it);
    } catch (const DecodeError& error) {
        throw error.within(key);
    }
}

template <typename T>
inline constexpr bool isOptional = false;
template <typename T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <typename T>
void put(Json& object, std::string_view key, const T& value) {
    // Absent values are left out, never written as null: optionals go through putIfPresent.
    static_assert(!isOptional<T>, "use putIfPresent for an optional value");
    object[std::string(key)] = encode<T>(value);
}

template <typename T>
void putIfPresent(Json& object, std::string_view key, const std::optional<T>& value) {
    if (value)
        object[std::string(key)] = encode<T>(*value);
}

} // namespace json

// --- Value kinds -----------------------------------------------------------

template <>
struct JSONCoding<bool> {
    static bool decode(const Json& value) {
        if (!value.is_boolean())
            json::throwTypeMismatch(value, "boolean");
        return value.get<bool>();
    }
    static Json encode(bool value) { return value; }
};

template <>
struct JSONCoding<std::int64_t> {
    static std::int64_t decode(const Json& value);
    static Json encode(std::int64_t value) { return value; }
};

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t>) struct JSONCoding<T> {
    static T decode(const Json& value) {
        if constexpr (std::is_unsigned_v<T>) {
            // Above the signed range only an unsigned value is written.
            if (value.is_number_unsigned()) {
                const auto wide = value.get<std::uint64_t>();
                if (!std::in_range<T>(wide))
                    json::throwTypeMismatch(value, "integer in range");
                return static_cast<T>(wide);
            }
        }
        const std::int64_t wide = JSONCoding<std::int64_t>::decode(value);
        if (!std::in_range<T>(wide))
            json::throwTypeMismatch(value, "integer in range");
        return static_cast<T>(wide);
    }
    static Json encode(T value) {
        // A cast of a large unsigned value to signed would write it negative.
        if constexpr (std::is_unsigned_v<T>)
            return static_cast<std::uint64_t>(value);
        else
            return static_cast<std::int64_t>(value);
    }
};

template <>
struct JSONCoding<double> {
    static double decode(const Json& value);
    static Json encode(double value);
};

template <>
struct JSONCoding<std::string> {
    static std::string decode(const Json& value) {
        if (!value.is_string())
            json::throwTypeMismatch(value, "string");
        return value.get<std::string>();
    }
    static Json encode(const std::string& value) { return value; }
};

template <>
struct JSONCoding<Json> {
    static Json decode(const Json& value) { return value; }
    static Json encode(const Json& value) { return value; }
};

template <RawValueEnum E>
struct JSONCoding<E> {
    static E decode(const Json& value) {
        if (!value.is_string())
            json::throwTypeMismatch(value, "string");
        const auto& text = value.get_ref<const std::string&>();
        if (auto parsed = fromRawValue<E>(text))
            return *parsed;
        throw DecodeError("", "unknown value \"" + text + "\"");
    }
    static Json encode(E value) { return std::string(rawValue(value)); }
};

template <JSONRecord T>
struct JSONCoding<T> {
    static T decode(const Json& value) { return T::fromJSON(json::requireObject(value)); }
    static Json encode(const T& value) { return value.toJSON(); }
};

template <typename T>
struct JSONCoding<std::optional<T>> {
    static std::optional<T> decode(const Json& value) {
        if (value.is_null())
            return std::nullopt;
        return JSONCoding<T>::decode(value);
    }
    static Json encode(const std::optional<T>& value) {
        return value ? JSONCoding<T>::encode(*value) : Json(nullptr);
    }
};

template <typename T>
struct JSONCoding<std::vector<T>> {
    static std::vector<T> decode(const Json& value) {
        if (!value.is_array())
            json::throwTypeMismatch(value, "array");
        std::vector<T> result;
        result.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value) {
            try {
                result.push_back(JSONCoding<T>::decode(element));
            } catch (const DecodeError& error) {
                throw error.withinIndex(index);
            }
            ++index;
        }
        return result;
    }
    static Json encode(const std::vector<T>& values) {
        Json array = Json::array();
        for (const auto& element : values)
            array.push_back(JSONCoding<T>::encode(element));
        return array;
    }
};

template <typename T>
struct JSONCoding<std::map<std::string, T>> {
    static std::map<std::string, T> decode(const Json& value) {
        if (!value.is_object())
            json::throwTypeMismatch(value, "object");
        std::map<std::string, T> result;
        for (const auto& [key, element] : value.items()) {
            try {
                result.emplace(key, JSONCoding<T>::decode(element));
            } catch (const DecodeError& error) {
                throw error.within(key);
            }
        }
        return result;
    }
    static Json encode(const std::map<std::string, T>& values) {
        Json object = Json::object();
        for (const auto& [key, element] : values)
            object[key] = JSONCoding<T>::encode(element);
        return object;
    }
};

// Sets are written as sorted arrays.
template <typename T>
struct JSONCoding<std::set<T>> {
    static std::set<T> decode(const Json& value) {
        auto list = JSONCoding<std::vector<T>>::decode(value);
        return std::set<T>(list.begin(), list.end());
    }
    static Json encode(const std::set<T>& values) {
        return JSONCoding<std::vector<T>>::encode(std::vector<T>(values.begin(), values.end()));
    }
};

} // namespace vantorel
