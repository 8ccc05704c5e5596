#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel {

// How serious a finding is. The case order is the order of importance:
// critical compares smallest, so an ascending sort puts it first.
enum class Severity { critical, high, warning, info };

template <>
struct EnumTable<Severity> {
    static constexpr std::array entries{
        EnumEntry{Severity::critical, "critical", "Critical"},
        EnumEntry{Severity::high, "high", "High"},
        EnumEntry{Severity::warning, "warning", "Warning"},
        EnumEntry{Severity::info, "info", "Info"},
    };
};

constexpr std::string_view label(Severity severity) {
    return enumLabel(severity);
}

} // namespace vantorel
