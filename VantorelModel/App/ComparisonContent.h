#pragma once

#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ValueChangeDisplay.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// What the comparison screen shows for a base scan and a later head scan.
struct ComparisonContent {
    ScanComparison comparison;
    std::map<std::string, PageIndexability> baseIndexability;
    std::map<std::string, PageIndexability> headIndexability;
    std::optional<JavaScriptDependency> baseJavaScriptDependency;
    std::optional<JavaScriptDependency> headJavaScriptDependency;
    std::vector<ValueChangeDisplay::Row> valueChangeRows;

    bool operator==(const ComparisonContent&) const = default;
};

} // namespace vantorel
