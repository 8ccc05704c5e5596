#pragma once

// How the export views write themselves. Every view names its keys in
// snake_case as they appear in the output, so the exporter's writer and the
// MCP tool handler's produce the same objects; most views write every key
// and give an absent value as null, a few leave some keys out. Views are
// plain values with `Json toJSON() const`; writeJSON with `pretty` is the
// export writer (sorted keys, "/" as is, non-finite numbers refused).

#include <VantorelCore/JSON/JSON.h>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::ExportJSON {

template <typename T>
concept View = requires(const T& view) {
    { view.toJSON() } -> std::convertible_to<Json>;
};

template <typename T>
Json encode(const T& value);
template <typename T>
Json encode(const std::vector<T>& values);
template <typename T>
Json encode(const std::optional<T>& value);

// A view as its object, anything else in its stored JSON form
// (enumerations as raw values).
template <typename T>
Json encode(const T& value) {
    if constexpr (View<T>)
        return value.toJSON();
    else
        return json::encode<T>(value);
}

template <typename T>
Json encode(const std::vector<T>& values) {
    Json array = Json::array();
    for (const auto& value : values)
        array.push_back(encode(value));
    return array;
}

// An absent value is null.
template <typename T>
Json encode(const std::optional<T>& value) {
    return value ? encode(*value) : Json(nullptr);
}

// Writes the key; an absent optional is written as null.
template <typename T>
void put(Json& object, std::string_view key, const T& value) {
    object[std::string(key)] = encode(value);
}

// Writes the key only when the value is present.
template <typename T>
void putIfPresent(Json& object, std::string_view key, const std::optional<T>& value) {
    if (value)
        object[std::string(key)] = encode(*value);
}

} // namespace vantorel::ExportJSON
