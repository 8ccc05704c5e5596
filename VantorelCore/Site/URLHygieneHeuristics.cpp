#include <VantorelCore/Site/URLHygieneHeuristics.h>

#include <algorithm>

namespace vantorel {

std::int64_t URLHygieneHeuristics::clamped(std::int64_t value) {
    return std::clamp(value, maxQueryParametersRange.lowerBound,
                      maxQueryParametersRange.upperBound);
}

Json URLHygieneHeuristics::toJSON() const {
    Json json = Json::object();
    json::put(json, "maxQueryParameters", maxQueryParameters);
    return json;
}

URLHygieneHeuristics URLHygieneHeuristics::fromJSON(const Json& json) {
    return {.maxQueryParameters = json::required<std::int64_t>(json, "maxQueryParameters")};
}

} // namespace vantorel
