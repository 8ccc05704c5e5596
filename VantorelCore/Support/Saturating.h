#pragma once

// Integer arithmetic that never overflows: signed overflow is undefined in
// C++, and totals taken from outside input (byte counts, sums) must stop at
// the largest value instead.

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace vantorel {

template <std::integral T>
constexpr T saturatingAdd(T a, T b) {
    T result{};
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    if constexpr (std::is_signed_v<T>)
        return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    else
        return std::numeric_limits<T>::max();
}

template <std::integral T>
constexpr T saturatingSubtract(T a, T b) {
    T result{};
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    if constexpr (std::is_signed_v<T>)
        return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    else
        return T{0};
}

template <std::integral T>
constexpr T saturatingMultiply(T a, T b) {
    T result{};
    if (!__builtin_mul_overflow(a, b, &result))
        return result;
    if constexpr (std::is_signed_v<T>)
        return ((a < 0) != (b < 0)) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    else
        return std::numeric_limits<T>::max();
}

// nullopt where the exact result does not fit.
template <std::integral T>
constexpr std::optional<T> checkedAdd(T a, T b) {
    T result{};
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

template <std::integral T>
constexpr std::optional<T> checkedMultiply(T a, T b) {
    T result{};
    if (__builtin_mul_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

// Converts between integer types, clamping into the target's range.
template <std::integral To, std::integral From>
constexpr To clampedCast(From value) {
    if (std::cmp_less(value, std::numeric_limits<To>::min()))
        return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max()))
        return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

// A double clamped into int64 (NaN gives 0), for sizes computed in floating point.
constexpr std::int64_t clampedInt64(double value) {
    if (!(value == value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace vantorel
