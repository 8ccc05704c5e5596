#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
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

PageHygieneFacts PageHygieneFacts::readJSON(JSONReader& in) {
    return json::readObject<PageHygieneFacts>(
        in, json::requiredMember("relPagination", &PageHygieneFacts::relPagination),
        json::requiredMember("loadMoreControls", &PageHygieneFacts::loadMoreControls),
        json::requiredMember("httpFrames", &PageHygieneFacts::httpFrames));
}

PageHygieneFacts PageHygieneFacts::fromJSON(const Json& json) {
    return json::readTree<PageHygieneFacts>(json);
}

} // namespace vantorel
