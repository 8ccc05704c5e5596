/*
 * Turns the stored JavaScript summary into an export record with make, and the record into a JSON
 * object with toJSON. The verdict and the share are computed once in make; toJSON only writes what
 * the record holds.
 */
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelStore/Export/ExportJavaScriptDependency.h>

#include <cmath>

namespace vantorel {

Json ExportJavaScriptDependency::Template::toJSON() const {
    Json json = Json::object();
    json["pattern"] = pattern;
    json["compared_pages"] = comparedPages;
    json["affected_pages"] = affectedPages;
    return json;
}

ExportJavaScriptDependency
ExportJavaScriptDependency::make(const JavaScriptDependency& dependency) {
    ExportJavaScriptDependency result;
    result.comparedPages = dependency.comparedPages;
    result.affectedPages = dependency.affectedPages;
    result.threshold = dependency.threshold;
    result.examples = dependency.examples;
    for (const auto& group : dependency.templates)
        result.templates.push_back({group.pattern, group.comparedPages, group.affectedPages});
    // The verdict is asked of the summary, not derived from the rounded share below, so rounding
    // cannot change it. A share of 0.12345 becomes 123.45, rounds to 123 and is kept as 0.123.
    result.reliesOnJavascript = dependency.reliesOnJavaScript();
    // std::round takes halves away from zero.
    result.share = std::round(dependency.share() * 1000) / 1000;
    return result;
}

Json ExportJavaScriptDependency::toJSON() const {
    Json json = Json::object();
    json["relies_on_javascript"] = reliesOnJavascript;
    json["compared_pages"] = comparedPages;
    json["affected_pages"] = affectedPages;
    json["share"] = share;
    json["threshold"] = threshold;
    // With no templates this stays an empty array, so the key is still written.
    Json list = Json::array();
    for (const auto& group : templates)
        list.push_back(group.toJSON());
    json["templates"] = std::move(list);
    json["examples"] = examples;
    return json;
}

} // namespace vantorel
