#include <VantorelCore/SiteModel/LinkGraphHeuristics.h>

#include <algorithm>

namespace vantorel {

LinkGraphHeuristics LinkGraphHeuristics::clamped(std::int64_t maxSingleLinkFollowedPages) {
    return LinkGraphHeuristics{std::clamp(maxSingleLinkFollowedPages,
                                          minimumMaxSingleLinkFollowedPages,
                                          maximumMaxSingleLinkFollowedPages)};
}

Json LinkGraphHeuristics::toJSON() const {
    Json json = Json::object();
    json::put(json, "maxSingleLinkFollowedPages", maxSingleLinkFollowedPages);
    return json;
}

LinkGraphHeuristics LinkGraphHeuristics::fromJSON(const Json& json) {
    LinkGraphHeuristics result;
    result.maxSingleLinkFollowedPages =
        json::required<std::int64_t>(json, "maxSingleLinkFollowedPages");
    return result;
}

} // namespace vantorel
