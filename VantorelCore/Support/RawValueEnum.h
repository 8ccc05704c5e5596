#pragma once

// Enumerations with stable raw values. Each enumeration gets one table, in
// declaration order, by specialising EnumTable:
//
//     enum class Severity { critical, high, warning, info };
//     template <> struct EnumTable<Severity> {
//         static constexpr std::array entries{
//             EnumEntry{Severity::critical, "critical"}, ...};
//     };
//
// rawValue, fromRawValue, label and allCases then work for it, and the JSON
// helpers read and write it by raw value.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace vantorel {

template <typename E>
struct EnumEntry {
    E value;
    std::string_view raw;
    std::string_view label = {};
};

// Written out, so that compilers without deduction for aggregates (clang 14)
// read `EnumEntry{Severity::critical, "critical"}` too.
template <typename E>
EnumEntry(E, std::string_view) -> EnumEntry<E>;
template <typename E>
EnumEntry(E, std::string_view, std::string_view) -> EnumEntry<E>;

template <typename E>
struct EnumTable; // specialised per enumeration

template <typename E>
concept RawValueEnum = std::is_enum_v<E> && requires {
    EnumTable<E>::entries;
};

namespace detail {
template <typename E>
constexpr bool tableIsInDeclarationOrder() {
    const auto& entries = EnumTable<E>::entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<std::size_t>(entries[i].value) != i)
            return false;
    }
    return true;
}
} // namespace detail

template <RawValueEnum E>
constexpr const EnumEntry<E>& enumEntry(E value) {
    static_assert(detail::tableIsInDeclarationOrder<E>(),
                  "EnumTable entries must list every case in declaration order");
    return EnumTable<E>::entries[static_cast<std::size_t>(value)];
}

template <RawValueEnum E>
constexpr std::string_view rawValue(E value) {
    return enumEntry(value).raw;
}

// The display label of a case; empty when the table gives none.
template <RawValueEnum E>
constexpr std::string_view enumLabel(E value) {
    return enumEntry(value).label;
}

// Exact, case-sensitive lookup of a raw value.
template <RawValueEnum E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& entry : EnumTable<E>::entries) {
        if (entry.raw == raw)
            return entry.value;
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <RawValueEnum E>
constexpr auto allCases() {
    constexpr auto& entries = EnumTable<E>::entries;
    std::array<E, entries.size()> cases{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        cases[i] = entries[i].value;
    return cases;
}

template <RawValueEnum E>
constexpr std::size_t caseCount() {
    return EnumTable<E>::entries.size();
}

} // namespace vantorel
