#include <VantorelCore/JSON/JSONText.h>
#include <VantorelStore/Store/StoredPageViews.h>
#include <VantorelStore/Store/StoredRows.h>

namespace vantorel {

std::string StoredPageViews::jsonText() const {
    Json document = Json::object();
    json::put(document, "indexability", indexability);
    json::put(document, "indexing", indexing);
    json::putIfPresent(document, "linkPlace", linkPlace);
    return StoredRows::jsonText(document);
}

std::optional<StoredPageViews> StoredPageViews::fromJSONText(std::string_view text) {
    try {
        const Json document = parseStoredJSON(text);
        return StoredPageViews{json::required<PageIndexability>(document, "indexability"),
                               json::required<PageIndexingStatus>(document, "indexing"),
                               json::optional<PageLinkPlace>(document, "linkPlace")};
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace vantorel
