#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTextReader.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelStore/Store/StoredPageViews.h>
#include <VantorelStore/Store/StoredRows.h>

namespace vantorel {

Json StoredPageViews::toJSON() const {
    Json document = Json::object();
    json::put(document, "indexability", indexability);
    json::put(document, "indexing", indexing);
    json::putIfPresent(document, "linkPlace", linkPlace);
    return document;
}

std::string StoredPageViews::jsonText() const {
    return StoredRows::jsonText(toJSON());
}

StoredPageViews StoredPageViews::readJSON(JSONReader& in) {
    return json::readObject<StoredPageViews>(
        in, json::requiredMember("indexability", &StoredPageViews::indexability),
        json::requiredMember("indexing", &StoredPageViews::indexing),
        json::optionalMember("linkPlace", &StoredPageViews::linkPlace));
}

StoredPageViews StoredPageViews::fromJSON(const Json& json) {
    return json::readTree<StoredPageViews>(json);
}

// A page of findings reads a hundred of these, so they are read as they
// parse rather than through a tree.
std::optional<StoredPageViews> StoredPageViews::fromJSONText(std::string_view text) {
    try {
        return json::readText<StoredPageViews>(text);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace vantorel
