#pragma once

// The threshold of the many-query-parameters check. Its presence in the scan
// defaults and the analyzer configuration switches the URL hygiene checks on;
// the crawl facts keep the value each scan used.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <functional>

namespace vantorel {

struct URLHygieneHeuristics {
    struct Range {
        std::int64_t lowerBound;
        std::int64_t upperBound;
    };

    static constexpr std::int64_t defaultMaxQueryParameters = 3;
    static constexpr Range maxQueryParametersRange{0, 100};

    // The most query entries a page URL may have before the page analyzer
    // reports it; 0 turns the check off.
    std::int64_t maxQueryParameters = defaultMaxQueryParameters;

    // Any integer brought into maxQueryParametersRange.
    static std::int64_t clamped(std::int64_t value);

    bool operator==(const URLHygieneHeuristics&) const = default;

    Json toJSON() const;
    static URLHygieneHeuristics fromJSON(const Json& json);
};

} // namespace vantorel

template <>
struct std::hash<vantorel::URLHygieneHeuristics> {
    std::size_t operator()(const vantorel::URLHygieneHeuristics& heuristics) const noexcept {
        return std::hash<std::int64_t>{}(heuristics.maxQueryParameters);
    }
};
