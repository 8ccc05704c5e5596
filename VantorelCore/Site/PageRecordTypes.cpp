#include <VantorelCore/JSON/JSONOutput.h>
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

void RedirectHop::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "url", url);
    json::field(out, "statusCode", statusCode);
    json::fieldIfPresent(out, "target", target);
    json::fieldIfPresent(out, "targetLength", targetLength);
    out.endObject();
}

Json RedirectHop::toJSON() const {
    return json::tree(*this);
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

void HreflangAlternate::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "lang", lang);
    json::field(out, "href", href);
    json::fieldIfPresent(out, "writtenHref", writtenHref);
    json::fieldIfPresent(out, "source", source);
    out.endObject();
}

Json HreflangAlternate::toJSON() const {
    return json::tree(*this);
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
