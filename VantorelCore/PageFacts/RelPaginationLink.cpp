#include <VantorelCore/PageFacts/RelPaginationLink.h>

namespace vantorel {

std::optional<std::string>
RelPaginationLink::paginationRel(const std::set<std::string, std::less<>>& relTokens) {
    if (relTokens.contains("next"))
        return "next";
    if (relTokens.contains("prev") || relTokens.contains("previous"))
        return "prev";
    return std::nullopt;
}

Json RelPaginationLink::toJSON() const {
    Json json = Json::object();
    json::put(json, "rel", rel);
    json::put(json, "href", href);
    json::put(json, "place", place);
    return json;
}

RelPaginationLink RelPaginationLink::fromJSON(const Json& json) {
    return RelPaginationLink{
        .rel = json::required<std::string>(json, "rel"),
        .href = json::required<std::string>(json, "href"),
        .place = json::required<Place>(json, "place"),
    };
}

} // namespace vantorel
