#pragma once

// Small pieces every tool answer is written with.

#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelMCP/JSON/JSONValue.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel::ToolAnswerJSON {

// An absent value is written as null.
template <typename T>
JSONValue orNull(const std::optional<T>& value) {
    if (!value)
        return nullptr;
    return JSONValue(*value);
}

inline JSONValue texts(const std::vector<std::string>& values) {
    return JSONValue::Array(values.begin(), values.end());
}

template <RawValueEnum E>
JSONValue rawValues(const std::vector<E>& values) {
    JSONValue::Array array;
    array.reserve(values.size());
    for (const auto value : values)
        array.emplace_back(rawValue(value));
    return array;
}

} // namespace vantorel::ToolAnswerJSON
