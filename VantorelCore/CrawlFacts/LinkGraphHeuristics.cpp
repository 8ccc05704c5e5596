/*
 * Turns the link threshold into a one-key JSON object and back; neither direction calls clamped(),
 * so a stored 50 comes back as 50.
 */
#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>

namespace vantorel {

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
