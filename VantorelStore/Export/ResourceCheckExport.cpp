/*
 * Writes one resource check as a flat JSON object. The redirect hops are converted first into an
 * array of their own, which is then placed among the other keys. The outcome group is derived from
 * the outcome at the time of writing, so the two cannot disagree.
 */
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ResourceCheckExport.h>

namespace vantorel {

namespace {

Json hopJSON(const RedirectHop& hop) {
    Json json = Json::object();
    ExportJSON::put(json, "url", hop.url);
    ExportJSON::put(json, "status_code", hop.statusCode);
    ExportJSON::put(json, "target", hop.target);
    ExportJSON::put(json, "target_length", hop.targetLength);
    return json;
}

} // namespace

Json ResourceCheckExport::toJSON(const ResourceCheck& check) {
    // Starting from an empty array means that a check without recorded redirects is written with
    // an empty list rather than null, and readers can loop over the key without testing it.
    Json redirects = Json::array();
    if (check.redirects) {
        for (const auto& hop : *check.redirects)
            redirects.push_back(hopJSON(hop));
    }
    Json json = Json::object();
    ExportJSON::put(json, "url", check.url);
    ExportJSON::put(json, "kinds", check.kinds);
    ExportJSON::put(json, "outcome", check.outcome);
    ExportJSON::put(json, "outcome_group", outcomeGroup(check.outcome));
    ExportJSON::put(json, "status_code", check.statusCode);
    json["redirects"] = std::move(redirects);
    ExportJSON::put(json, "final_url", check.finalURL);
    // Only the reason of the stop is exported. Wrapping it in an optional gives both branches one
    // type and makes a missing stop null.
    ExportJSON::put(json, "redirect_stop",
                    check.redirectStop ? std::optional(check.redirectStop->reason) : std::nullopt);
    ExportJSON::put(json, "media_type", check.mediaType);
    ExportJSON::put(json, "nosniff", check.nosniff);
    ExportJSON::put(json, "content_length", check.contentLength);
    ExportJSON::put(json, "content_encoding", check.contentEncoding);
    ExportJSON::put(json, "counted_bytes", check.countedBytes);
    ExportJSON::put(json, "size", check.size);
    ExportJSON::put(json, "rate_limit_retries", check.rateLimitRetries);
    ExportJSON::put(json, "transport_failure", check.transportFailure);
    return json;
}

} // namespace vantorel
