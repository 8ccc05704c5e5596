#include <VantorelCore/HTTPFacts/ResourceCheck.h>

namespace vantorel {

bool ResourceCheck::isAnswered() const {
    return outcome == ResourceCheckOutcome::ok || outcome == ResourceCheckOutcome::httpError ||
           outcome == ResourceCheckOutcome::accessLimited;
}

Json ResourceCheck::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "kinds", kinds);
    json::put(json, "outcome", outcome);
    json::putIfPresent(json, "statusCode", statusCode);
    json::putIfPresent(json, "redirects", redirects);
    json::putIfPresent(json, "finalURL", finalURL);
    json::putIfPresent(json, "redirectStop", redirectStop);
    json::putIfPresent(json, "mediaType", mediaType);
    json::putIfPresent(json, "nosniff", nosniff);
    json::putIfPresent(json, "contentLength", contentLength);
    json::putIfPresent(json, "contentEncoding", contentEncoding);
    json::putIfPresent(json, "countedBytes", countedBytes);
    json::put(json, "size", size);
    json::putIfPresent(json, "rateLimitRetries", rateLimitRetries);
    json::putIfPresent(json, "transportFailure", transportFailure);
    return json;
}

ResourceCheck ResourceCheck::fromJSON(const Json& json) {
    ResourceCheck check;
    check.url = json::required<std::string>(json, "url");
    check.kinds = json::required<std::vector<ResourceReference::Kind>>(json, "kinds");
    check.outcome = json::required<ResourceCheckOutcome>(json, "outcome");
    check.statusCode = json::optional<std::int64_t>(json, "statusCode");
    check.redirects = json::optional<std::vector<RedirectHop>>(json, "redirects");
    check.finalURL = json::optional<std::string>(json, "finalURL");
    check.redirectStop = json::optional<RedirectStop>(json, "redirectStop");
    check.mediaType = json::optional<std::string>(json, "mediaType");
    check.nosniff = json::optional<bool>(json, "nosniff");
    check.contentLength = json::optional<std::int64_t>(json, "contentLength");
    check.contentEncoding = json::optional<std::string>(json, "contentEncoding");
    check.countedBytes = json::optional<std::int64_t>(json, "countedBytes");
    check.size = json::required<ResourceSize>(json, "size");
    check.rateLimitRetries = json::optional<std::int64_t>(json, "rateLimitRetries");
    check.transportFailure = json::optional<TransportFailure>(json, "transportFailure");
    return check;
}

} // namespace vantorel
