#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel {

// The group in which screens, filters and exports place an issue code. The
// case order is the order of the issue scope and the category counts.
enum class IssueCategory {
    metadata,
    content,
    indexability,
    links,
    structuredData,
    urls,
    javascript,
    compatibility,
    agentReadiness,
};

// The label is the category's screen title.
template <>
struct EnumTable<IssueCategory> {
    static constexpr std::array entries{
        EnumEntry{IssueCategory::metadata, "metadata", "Metadata"},
        EnumEntry{IssueCategory::content, "content", "Content"},
        EnumEntry{IssueCategory::indexability, "indexability", "Indexability"},
        EnumEntry{IssueCategory::links, "links", "Links"},
        EnumEntry{IssueCategory::structuredData, "structured_data", "Structured data"},
        EnumEntry{IssueCategory::urls, "urls", "URLs"},
        EnumEntry{IssueCategory::javascript, "javascript", "JavaScript"},
        EnumEntry{IssueCategory::compatibility, "compatibility", "Compatibility"},
        EnumEntry{IssueCategory::agentReadiness, "agent_readiness", "Agent readiness"},
    };
};

constexpr std::string_view title(IssueCategory category) {
    return enumLabel(category);
}

// Search-engine categories: everything but agent readiness.
constexpr bool isSEO(IssueCategory category) {
    return category != IssueCategory::agentReadiness;
}

} // namespace vantorel
