#include <VantorelCore/HTTPFacts/MarkupPositions.h>

#include <array>

namespace vantorel {

Json MarkupPositions::Element::toJSON() const {
    Json json = Json::object();
    json::put(json, "kind", kind);
    json::put(json, "start", start);
    json::put(json, "end", end);
    return json;
}

MarkupPositions::Element MarkupPositions::Element::fromJSON(const Json& json) {
    return {json::required<Kind>(json, "kind"), json::required<std::int64_t>(json, "start"),
            json::required<std::int64_t>(json, "end")};
}

std::string_view MarkupPositions::Element::fetchLimitPosition(std::int64_t cutoff) const {
    if (end <= cutoff)
        return "before_cutoff";
    if (start < cutoff)
        return "crosses_cutoff";
    return "after_cutoff";
}

Json MarkupPositions::toJSON() const {
    Json json = Json::object();
    json::put(json, "status", status);
    json::put(json, "elements", elements);
    json::put(json, "capped", capped);
    return json;
}

MarkupPositions MarkupPositions::fromJSON(const Json& json) {
    return {json::required<Status>(json, "status"),
            json::required<std::vector<Element>>(json, "elements"),
            json::required<bool>(json, "capped")};
}

MarkupPositions MarkupPositions::located(const std::vector<Element>& found) {
    MarkupPositions positions{Status::located, {}, false};
    std::array<std::size_t, caseCount<Kind>()> perKind{};
    for (const auto& element : found) {
        auto& count = perKind[static_cast<std::size_t>(element.kind)];
        if (count == maxElementsPerKind) {
            positions.capped = true;
            continue;
        }
        ++count;
        positions.elements.push_back(element);
    }
    return positions;
}

} // namespace vantorel
