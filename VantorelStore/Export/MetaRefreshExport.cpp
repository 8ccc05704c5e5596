/*
 * Builds the meta refresh view of a page and writes it as JSON. The served and rendered entries
 * are sorted out first, then the redirect fields are filled from whichever refresh the page itself
 * reports as its redirect.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/MetaRefreshExport.h>

namespace vantorel {

namespace {

// Carries absence through the conversion, so a missing refresh ends up as null and not as an entry
// with delay 0.
std::optional<MetaRefreshExport::Entry> entry(const std::optional<MetaRefresh>& refresh) {
    if (!refresh)
        return std::nullopt;
    return MetaRefreshExport::Entry::make(*refresh);
}

} // namespace

MetaRefreshExport::Entry MetaRefreshExport::Entry::make(const MetaRefresh& refresh) {
    return {refresh.delay, refresh.target, refresh.content, refresh.inHead};
}

Json MetaRefreshExport::Entry::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "delay", delay);
    ExportJSON::put(json, "target", target);
    ExportJSON::put(json, "content", content);
    ExportJSON::put(json, "in_head", inHead);
    return json;
}

MetaRefreshExport MetaRefreshExport::make(const PageSnapshot& page) {
    MetaRefreshExport view;
    // With a raw version present, the page's own refresh is the rendered one; without it, the same
    // field holds the served one.
    if (page.raw) {
        view.served = entry(page.raw->metaRefresh);
        view.rendered = entry(page.metaRefresh);
    } else {
        view.served = entry(page.metaRefresh);
    }
    // The three fields are set from one redirect. A delay of 0 gives "permanent", a delay of 5
    // gives "temporary".
    if (const auto redirect = page.metaRefreshRedirect()) {
        view.redirectTarget = redirect->refresh.target;
        view.permanence = redirect->refresh.delay == 0 ? "permanent" : "temporary";
        view.evidenceSource = redirect->source;
    }
    return view;
}

Json MetaRefreshExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "served", served);
    ExportJSON::put(json, "rendered", rendered);
    ExportJSON::put(json, "redirect_target", redirectTarget);
    ExportJSON::put(json, "permanence", permanence);
    ExportJSON::put(json, "evidence_source", evidenceSource);
    return json;
}

} // namespace vantorel
