#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/PageFacts/HTTPSCheck.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCore/URL/URLParser.h>

namespace vantorel {

namespace {

bool hasHTTPScheme(std::string_view text) {
    const auto url = URL::parseLenient(text);
    return url && Text::asciiLowercased(url->scheme()) == "http";
}

} // namespace

std::optional<std::string> HTTPSCheck::httpsCounterpart(std::string_view url) {
    auto components = URLParser::parse(url);
    if (!components || !components->scheme || Text::asciiLowercased(*components->scheme) != "http")
        return std::nullopt;
    if (!components->host || components->host->empty())
        return std::nullopt;
    if (components->port && *components->port != 80)
        return std::nullopt;
    components->scheme = "https";
    components->port.reset();
    components->fragment.reset();
    // The counterpart is requested, stored and shown: it never carries credentials.
    components->user.reset();
    components->password.reset();
    return components->string();
}

bool HTTPSCheck::isServedOverHTTP(std::int64_t statusCode, std::string_view url,
                                  std::string_view finalURL) {
    return statusCode >= 200 && statusCode <= 299 && hasHTTPScheme(url) && hasHTTPScheme(finalURL);
}

std::string HTTPSCheck::summary() const {
    switch (outcome) {
    case Outcome::httpsWorks:
        return httpsURL + " answers " + httpStatusText(statusCode) +
               ": HTTPS works, only the redirect is missing";
    case Outcome::redirectsAway:
        return httpsURL + " redirects to " + finalURL.value_or("another origin") + ", not followed";
    case Outcome::httpsError:
        return httpsURL + " answers " + httpStatusText(statusCode);
    case Outcome::noResponse:
        return httpsURL + " gave no response" +
               (transportFailure ? " (" + *transportFailure + ")" : std::string());
    case Outcome::blockedByRobotsTxt:
        return httpsURL + " not requested: robots.txt disallows it";
    }
    return httpsURL;
}

Json HTTPSCheck::toJSON() const {
    Json json = Json::object();
    json::put(json, "httpURL", httpURL);
    json::put(json, "httpsURL", httpsURL);
    json::put(json, "outcome", outcome);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "finalURL", finalURL);
    json::putIfPresent(json, "transportFailure", transportFailure);
    return json;
}

HTTPSCheck HTTPSCheck::fromJSON(const Json& json) {
    return HTTPSCheck{
        .httpURL = json::required<std::string>(json, "httpURL"),
        .httpsURL = json::required<std::string>(json, "httpsURL"),
        .outcome = json::required<Outcome>(json, "outcome"),
        .statusCode = json::required<std::int64_t>(json, "statusCode"),
        .finalURL = json::optional<std::string>(json, "finalURL"),
        .transportFailure = json::optional<std::string>(json, "transportFailure"),
    };
}

} // namespace vantorel
