#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

namespace {

std::string counted(std::int64_t count, std::string_view noun) {
    std::string text = Text::integerText(count) + " " + std::string(noun);
    if (count != 1)
        text += 's';
    return text;
}

std::optional<std::int64_t> effectivePort(const URL& url) {
    if (url.port())
        return *url.port();
    const std::string scheme = Text::asciiLowercased(url.scheme());
    if (scheme == "https")
        return 443;
    if (scheme == "http")
        return 80;
    return std::nullopt;
}

std::optional<std::string> lowercasedHost(const URL& url) {
    if (!url.host())
        return std::nullopt;
    return Text::asciiLowercased(*url.host());
}

} // namespace

std::string RobotsTxtFact::statusText() const {
    const std::string status = Text::integerText(statusCode);
    switch (outcome) {
    case Outcome::unavailable:
        if (statusCode >= 300 && statusCode <= 399)
            return "Too many redirects (" + status + "); treated as missing, everything is allowed";
        return "None (" + status + "); everything is allowed";
    case Outcome::unreachable:
        if (statusCode == 0)
            return "Unreachable; the crawl stopped to respect it";
        return "Unreachable (" + status + "); the crawl stopped to respect it";
    case Outcome::parsed:
        break;
    }

    std::string text = "Found and respected";
    if (!rules)
        return text;
    text += ", " + counted(static_cast<std::int64_t>(rules->groups.size()), "group");
    const auto sitemapCount = static_cast<std::int64_t>(rules->sitemaps.size());
    text += ", " +
            (sitemapCount == 0 ? std::string("no sitemap") : counted(sitemapCount, "sitemap")) +
            " declared";
    if (const auto delay = rules->bingCrawlDelay())
        text += ", Crawl-delay " + delay->value + " (Bing only)";
    if (rules->byteCount && *rules->byteCount > static_cast<std::int64_t>(RobotsTxt::maxBytes))
        text += ", larger than Google's 500 KiB limit";
    return text;
}

std::optional<TransportFailure> RobotsTxtFact::effectiveTransportFailure() const {
    if (statusCode != 0)
        return std::nullopt;
    if (transportFailure)
        return transportFailure;
    const auto message = fetchError ? std::optional<std::string_view>(*fetchError) : std::nullopt;
    return transportFailureFromMessage(message).value_or(TransportFailure::other);
}

bool RobotsTxtFact::covers(const URL& other) const {
    const auto own = URL::parseLenient(url);
    if (!own)
        return false;
    return Text::asciiLowercased(own->scheme()) == Text::asciiLowercased(other.scheme()) &&
           lowercasedHost(*own) == lowercasedHost(other) &&
           effectivePort(*own) == effectivePort(other);
}

Json RobotsTxtFact::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "outcome", outcome);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "fetchError", fetchError);
    json::putIfPresent(json, "rules", rules);
    json::putIfPresent(json, "redirects", redirects);
    json::putIfPresent(json, "finalURL", finalURL);
    json::putIfPresent(json, "byteCount", byteCount);
    json::putIfPresent(json, "transportFailure", transportFailure);
    return json;
}

RobotsTxtFact RobotsTxtFact::fromJSON(const Json& json) {
    return RobotsTxtFact{
        .url = json::required<std::string>(json, "url"),
        .outcome = json::required<Outcome>(json, "outcome"),
        .statusCode = json::required<std::int64_t>(json, "statusCode"),
        .fetchError = json::optional<std::string>(json, "fetchError"),
        .rules = json::optional<RobotsTxt>(json, "rules"),
        .redirects = json::optional<std::vector<RedirectHop>>(json, "redirects"),
        .finalURL = json::optional<std::string>(json, "finalURL"),
        .byteCount = json::optional<std::int64_t>(json, "byteCount"),
        .transportFailure = json::optional<TransportFailure>(json, "transportFailure"),
    };
}

} // namespace vantorel
