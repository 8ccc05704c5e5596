#include <VantorelCore/PageFacts/PageHygieneFacts.h>

namespace vantorel {

Json PageHygieneFacts::toJSON() const {
    Json json = Json::object();
    json::put(json, "relPagination", relPagination);
    json::put(json, "loadMoreControls", loadMoreControls);
    json::put(json, "httpFrames", httpFrames);
    return json;
}

PageHygieneFacts PageHygieneFacts::fromJSON(const Json& json) {
    return PageHygieneFacts{
        .relPagination = json::required<std::vector<RelPaginationLink>>(json, "relPagination"),
        .loadMoreControls = json::required<std::vector<LoadMoreControl>>(json, "loadMoreControls"),
        .httpFrames = json::required<std::vector<FrameReference>>(json, "httpFrames"),
    };
}

} // namespace vantorel
