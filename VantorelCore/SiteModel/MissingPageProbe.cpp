#include <VantorelCore/SiteModel/MissingPageProbe.h>

namespace vantorel {

Json MissingPageProbe::ScriptTarget::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "statusCode", statusCode);
    return json;
}

MissingPageProbe::ScriptTarget MissingPageProbe::ScriptTarget::fromJSON(const Json& json) {
    return ScriptTarget{
        .url = json::required<std::string>(json, "url"),
        .statusCode = json::required<std::int64_t>(json, "statusCode"),
    };
}

Json MissingPageProbe::toJSON() const {
    Json json = Json::object();
    json::put(json, "origin", origin);
    json::put(json, "url", url);
    json::put(json, "outcome", outcome);
    json::putIfPresent(json, "response", response);
    json::putIfPresent(json, "scriptTarget", scriptTarget);
    return json;
}

MissingPageProbe MissingPageProbe::fromJSON(const Json& json) {
    return MissingPageProbe{
        .origin = json::required<std::string>(json, "origin"),
        .url = json::required<std::string>(json, "url"),
        .outcome = json::required<Outcome>(json, "outcome"),
        .response = json::optional<PageSnapshot>(json, "response"),
        .scriptTarget = json::optional<ScriptTarget>(json, "scriptTarget"),
    };
}

} // namespace vantorel
