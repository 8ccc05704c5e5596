#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTextReader.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelStore/Store/StoredPageViews.h>
#include <VantorelStore/Store/StoredRows.h>

namespace vantorel {

namespace {

// The document's indexability; the parse stops at the member after it,
// which is every other member when the keys are in order.
class IndexabilityOnly final : public JSONTextSelection {
public:
    Choice value(Place place) override {
        if (place.size() != 1)
            return Choice::keep;
        if (m_kept)
            return Choice::stop;
        m_kept = place[0].key == "indexability";
        return m_kept ? Choice::keep : Choice::drop;
    }

private:
    bool m_kept = false;
};

} // namespace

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

std::optional<PageIndexability> StoredPageViews::indexabilityFromJSONText(std::string_view text) {
    IndexabilityOnly selection;
    return json::readSelectedText(text, selection, [](JSONReader& in) {
        return json::readObject<StoredPageViews>(
                   in, json::requiredMember("indexability", &StoredPageViews::indexability))
            .indexability;
    });
}

} // namespace vantorel
