#include <VantorelCore/SiteModel/JavaScriptDependency.h>

namespace vantorel {

double JavaScriptDependency::share() const {
    if (comparedPages == 0)
        return 0;
    return static_cast<double>(affectedPages) / static_cast<double>(comparedPages);
}

bool JavaScriptDependency::reliesOnJavaScript() const {
    return comparedPages > 0 && affectedPages > 0 &&
           static_cast<double>(affectedPages) / static_cast<double>(comparedPages) >= threshold;
}

Json JavaScriptDependency::Template::toJSON() const {
    Json json = Json::object();
    json::put(json, "pattern", pattern);
    json::put(json, "comparedPages", comparedPages);
    json::put(json, "affectedPages", affectedPages);
    return json;
}

JavaScriptDependency::Template JavaScriptDependency::Template::fromJSON(const Json& json) {
    Template result;
    result.pattern = json::required<std::string>(json, "pattern");
    result.comparedPages = json::required<std::int64_t>(json, "comparedPages");
    result.affectedPages = json::required<std::int64_t>(json, "affectedPages");
    return result;
}

Json JavaScriptDependency::toJSON() const {
    Json json = Json::object();
    json::put(json, "comparedPages", comparedPages);
    json::put(json, "affectedPages", affectedPages);
    json::put(json, "threshold", threshold);
    json::put(json, "templates", templates);
    json::put(json, "examples", examples);
    return json;
}

JavaScriptDependency JavaScriptDependency::fromJSON(const Json& json) {
    JavaScriptDependency result;
    result.comparedPages = json::required<std::int64_t>(json, "comparedPages");
    result.affectedPages = json::required<std::int64_t>(json, "affectedPages");
    result.threshold = json::required<double>(json, "threshold");
    result.templates = json::required<std::vector<Template>>(json, "templates");
    result.examples = json::required<std::vector<std::string>>(json, "examples");
    return result;
}

} // namespace vantorel
