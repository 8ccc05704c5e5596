#pragma once

// Pages with JSON-LD and the expected findings and items of the
// structured-data tests, written as the checks should build them.

#include <Tests/Support/AnalysisFixtures.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel::testing {

// A schema.org JSON-LD object with the given members.
inline std::string schema(std::string_view members) {
    return R"({"@context": "https://schema.org", )" + std::string(members) + "}";
}

// A 2xx HTML page whose JSON-LD the crawl recorded in full: page-type facts
// present, nothing cut.
inline PageSnapshot jsonLDPage(std::string url, std::vector<std::string> jsonLD) {
    PageSnapshot page = htmlPage(std::move(url));
    page.jsonLD = std::move(jsonLD);
    page.pageTypeFacts = PageTypeFacts{};
    return page;
}

inline EvidenceItem expectedItem(std::string key, std::string label, EvidenceRole role,
                                 EvidenceOrigin origin, EvidenceValue value,
                                 std::optional<EvidenceUnit> unit = std::nullopt,
                                 EvidenceLimits limits = {}) {
    return EvidenceItem::make(std::move(key), std::move(label), role, origin, std::move(value),
                              unit, limits);
}

inline EvidenceItem configurationItem(std::string key, std::string label, std::string_view text) {
    return expectedItem(std::move(key), std::move(label), EvidenceRole::reference,
                        EvidenceOrigin::configuration, EvidenceValue::text(std::string(text)));
}

inline EvidenceItem locationsItem(std::vector<std::string> paths,
                                  EvidenceOrigin origin = EvidenceOrigin::rawHTML) {
    return expectedItem("locations", "Where in the JSON-LD (first 50)", EvidenceRole::observed,
                        origin, EvidenceValue::textList(std::move(paths)), std::nullopt,
                        {.maxItems = 50});
}

inline EvidenceItem placesItem(std::int64_t places,
                               EvidenceOrigin origin = EvidenceOrigin::rawHTML) {
    return expectedItem("location_count", "Places", EvidenceRole::measured, origin,
                        EvidenceValue::integer(places), EvidenceUnit::items);
}

// What a table row expects of a finding: its code, subject and detail.
struct ReportedPageFinding {
    IssueCode code;
    std::string subject;
    std::string detail;
    bool operator==(const ReportedPageFinding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReportedPageFinding& reported) {
    return out << rawValue(reported.code) << " [" << reported.subject << "] " << reported.detail;
}

inline std::vector<ReportedPageFinding> reportedPageFindings(const std::vector<Finding>& findings) {
    std::vector<ReportedPageFinding> result;
    for (const auto& finding : findings)
        result.push_back({finding.code, finding.subject, finding.detail});
    return result;
}

} // namespace vantorel::testing
