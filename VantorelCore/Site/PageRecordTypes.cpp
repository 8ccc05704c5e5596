#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Text/Graphemes.h>

namespace vantorel {

RedirectHop RedirectHop::keepingTarget(std::string url, std::int64_t statusCode,
                                       std::optional<std::string> target) {
    RedirectHop hop{.url = std::move(url), .statusCode = statusCode};
    if (target) {
        const std::int64_t length = Text::graphemeCount(*target);
        if (length > maxTargetCharacters) {
            hop.target = Text::graphemePrefix(*target, maxTargetCharacters);
            hop.targetLength = length;
        } else {
            hop.target = std::move(target);
        }
    }
    return hop;
}

Json RedirectHop::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "target", target);
    json::putIfPresent(json, "targetLength", targetLength);
    return json;
}

RedirectHop RedirectHop::fromJSON(const Json& json) {
    return {
        .url = json::required<std::string>(json, "url"),
        .statusCode = json::required<std::int64_t>(json, "statusCode"),
        .target = json::optional<std::string>(json, "target"),
        .targetLength = json::optional<std::int64_t>(json, "targetLength"),
    };
}

std::string_view HreflangAlternate::sourceLabel() const {
    return source == Source::httpLinkHeader ? rawValue(Source::httpLinkHeader) : "html";
}

Json HreflangAlternate::toJSON() const {
    Json json = Json::object();
    json::put(json, "lang", lang);
    json::put(json, "href", href);
    json::putIfPresent(json, "writtenHref", writtenHref);
    json::putIfPresent(json, "source", source);
    return json;
}

HreflangAlternate HreflangAlternate::fromJSON(const Json& json) {
    return {
        .lang = json::required<std::string>(json, "lang"),
        .href = json::required<std::string>(json, "href"),
        .writtenHref = json::optional<std::string>(json, "writtenHref"),
        .source = json::optional<Source>(json, "source"),
    };
}

} // namespace vantorel
