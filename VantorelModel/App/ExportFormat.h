#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

namespace vantorel {

// The three files a scan exports to, titled as the Export menu shows them.
enum class ExportFormat { json, findingsCSV, pagesCSV };

template <>
struct EnumTable<ExportFormat> {
    static constexpr std::array entries{
        EnumEntry{ExportFormat::json, "JSON (findings and pages)"},
        EnumEntry{ExportFormat::findingsCSV, "CSV: findings"},
        EnumEntry{ExportFormat::pagesCSV, "CSV: pages"},
    };
};

} // namespace vantorel
