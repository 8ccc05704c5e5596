/*
 * Turns the redirect chain recorded on a page into a record and writes it as JSON. The make
 * function takes the hops already resolved by the page, copies their facts in order, then adds the
 * final answer, the reason following stopped and the permanence of the whole chain. A page without
 * redirects still gives a full record, with no hops and its own status as the final one.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/RedirectExport.h>

namespace vantorel {

Json RedirectExport::Hop::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "index", index);
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "status_code", statusCode);
    ExportJSON::put(json, "permanence", permanence);
    ExportJSON::put(json, "target", target);
    ExportJSON::put(json, "target_length", targetLength);
    ExportJSON::put(json, "https_to_http", httpsToHTTP);
    ExportJSON::put(json, "normalization", normalization);
    return json;
}

RedirectExport RedirectExport::make(const PageSnapshot& page) {
    RedirectExport view;
    for (const auto& resolved : page.resolvedRedirectHops()) {
        Hop hop{.index = resolved.index,
                .url = resolved.url,
                .statusCode = resolved.statusCode,
                .permanence = resolved.permanence(),
                .target = resolved.target,
                .targetLength = resolved.targetLength,
                .httpsToHTTP = resolved.isHTTPSToHTTP()};
        // A set iterates in declaration order, which is the written order.
        if (const auto found = resolved.normalizations())
            hop.normalization = std::vector<RedirectNormalization>(found->begin(), found->end());
        // The hop is moved into the list, so its normalisations must be set before this point.
        view.hops.push_back(std::move(hop));
    }
    view.hopCount = static_cast<std::int64_t>(view.hops.size());
    view.finalURL = page.finalURL;
    view.finalStatusCode = page.statusCode;
    view.finalStatusClass = httpStatusClass(page.statusCode);
    // Status 0 means no response came, and any 3xx means the chain still ended on a redirect. So
    // 200 and 404 both count as resolved, while 0, 301 and 304 do not: the flag says that the
    // chain ended, not that the page was found.
    view.resolved = page.statusCode != 0 && !(page.statusCode >= 300 && page.statusCode <= 399);
    // Without a recorded stop, the reason, limit and location all stay absent.
    if (page.redirectStop) {
        view.stopReason = page.redirectStop->reason;
        view.stopLimit = page.redirectStop->limit;
        view.stopLocation = page.redirectStop->location;
    }
    view.permanence = page.redirectPermanence();
    return view;
}

Json RedirectExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "hop_count", hopCount);
    ExportJSON::put(json, "hops", hops);
    ExportJSON::put(json, "final_url", finalURL);
    ExportJSON::put(json, "final_status_code", finalStatusCode);
    ExportJSON::put(json, "final_status_class", finalStatusClass);
    ExportJSON::put(json, "resolved", resolved);
    ExportJSON::put(json, "stop_reason", stopReason);
    ExportJSON::put(json, "stop_limit", stopLimit);
    ExportJSON::put(json, "stop_location", stopLocation);
    ExportJSON::put(json, "permanence", permanence);
    return json;
}

} // namespace vantorel
