/*
 * Regroups page counts per status code into totals per class and per code, both keyed by text for
 * the JSON.
 */
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/HTTPStatusSummary.h>

namespace vantorel {

HTTPStatusSummary
HTTPStatusSummary::make(const std::map<std::int64_t, std::int64_t>& statusCodeCounts) {
    HTTPStatusSummary summary;
    for (const auto& [code, count] : statusCodeCounts) {
        // Counts come back from the database, so a sum must not overflow.
        std::int64_t& classCount = summary.classes[std::string(rawValue(httpStatusClass(code)))];
        // A new class starts at 0 through the map's operator[]. Two codes of one class with 5 and
        // 2 pages give it 7, while each code keeps its own count.
        classCount = saturatingAdd(classCount, count);
        summary.statusCodes[Text::integerText(code)] = count;
    }
    return summary;
}

Json HTTPStatusSummary::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "classes", classes);
    ExportJSON::put(json, "status_codes", statusCodes);
    return json;
}

} // namespace vantorel
