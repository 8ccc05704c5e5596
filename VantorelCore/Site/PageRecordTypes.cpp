#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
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

RedirectHop RedirectHop::readJSON(JSONReader& in) {
    return json::readObject<RedirectHop>(
        in, json::requiredMember("url", &RedirectHop::url),
        json::requiredMember("statusCode", &RedirectHop::statusCode),
        json::optionalMember("target", &RedirectHop::target),
        json::optionalMember("targetLength", &RedirectHop::targetLength));
}

RedirectHop RedirectHop::fromJSON(const Json& json) {
    return json::readTree<RedirectHop>(json);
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

HreflangAlternate HreflangAlternate::readJSON(JSONReader& in) {
    return json::readObject<HreflangAlternate>(
        in, json::requiredMember("lang", &HreflangAlternate::lang),
        json::requiredMember("href", &HreflangAlternate::href),
        json::optionalMember("writtenHref", &HreflangAlternate::writtenHref),
        json::optionalMember("source", &HreflangAlternate::source));
}

HreflangAlternate HreflangAlternate::fromJSON(const Json& json) {
    return json::readTree<HreflangAlternate>(json);
}

} // namespace vantorel
