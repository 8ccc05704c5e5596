#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/PageFacts/PageHygieneFacts.h>

namespace vantorel {

void PageHygieneFacts::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "relPagination", relPagination);
    json::field(out, "loadMoreControls", loadMoreControls);
    json::field(out, "httpFrames", httpFrames);
    out.endObject();
}

Json PageHygieneFacts::toJSON() const {
    return json::tree(*this);
}

PageHygieneFacts PageHygieneFacts::fromJSON(const Json& json) {
    return PageHygieneFacts{
        .relPagination = json::required<std::vector<RelPaginationLink>>(json, "relPagination"),
        .loadMoreControls = json::required<std::vector<LoadMoreControl>>(json, "loadMoreControls"),
        .httpFrames = json::required<std::vector<FrameReference>>(json, "httpFrames"),
    };
}

} // namespace vantorel
