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
// helpers read and write it by raw value. A table out of declaration order,
// or one that leaves out the last cases, fails to compile.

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

template <auto Value>
constexpr std::string_view valueSpelling() {
    return __PRETTY_FUNCTION__;
}

// Whether an enumeration value is one of its named cases: g++ and clang spell
// a template argument by its case's name ("Value = vantorel::Severity::info")
// and any other value as a cast ("Value = (vantorel::Severity)4").
template <auto Value>
constexpr bool isNamedCase() {
    constexpr std::string_view spelling = valueSpelling<Value>();
    constexpr std::size_t at = spelling.find("Value = ");
    static_assert(at != std::string_view::npos && at + 8 < spelling.size(),
                  "the compiler spells template arguments in an unknown way");
    return spelling[at + 8] != '(';
}

// A table in declaration order that stops early leaves its last cases out;
// the value one past its end is then still a case.
template <typename E>
constexpr bool tableListsEveryCase() {
    return !isNamedCase<static_cast<E>(EnumTable<E>::entries.size())>();
}

template <typename E>
constexpr const auto& checkedEntries() {
    static_assert(tableIsInDeclarationOrder<E>(),
                  "EnumTable entries must list every case in declaration order");
    static_assert(tableListsEveryCase<E>(), "EnumTable entries leave out the last cases");
    return EnumTable<E>::entries;
}
} // namespace detail

template <RawValueEnum E>
constexpr const EnumEntry<E>& enumEntry(E value) {
    return detail::checkedEntries<E>()[static_cast<std::size_t>(value)];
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
    for (const auto& entry : detail::checkedEntries<E>()) {
        if (entry.raw == raw)
            return entry.value;
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <RawValueEnum E>
constexpr auto allCases() {
    constexpr auto& entries = detail::checkedEntries<E>();
    std::array<E, entries.size()> cases{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        cases[i] = entries[i].value;
    return cases;
}

template <RawValueEnum E>
constexpr std::size_t caseCount() {
    return detail::checkedEntries<E>().size();
}

} // namespace vantorel
