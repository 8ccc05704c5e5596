/*
 * Builds the JSON document that compares two scans, held in memory and returned as bytes.
 * Top-level keys are paired with functions that write them; a map keeps the pairs in key order,
 * and a final loop runs them against one stream. Small values are turned into JSON before that
 * loop, while the finding lists are converted one element at a time as they are written. The keys
 * of the value changes are first collected in an object of their own and then merged into the same
 * map.
 */
#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ScanValueChanges.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelStore/Export/ExportFinding.h>
#include <VantorelStore/Export/ExportJSONStream.h>
#include <VantorelStore/Export/ExportScan.h>
#include <VantorelStore/Export/ScanExporter.h>
#include <VantorelStore/Export/ValueChangesExport.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <cstdint>
#include <functional>
#include <map>

namespace vantorel {

Bytes ScanExporter::comparisonJSON(const ScanRecord& base, const ScanRecord& head,
                                   const ScanComparison& comparison,
                                   const IndexabilityByURL& baseIndexability,
                                   const IndexabilityByURL& headIndexability,
                                   const ScanValueChanges& valueChanges) {
    // The value changes add their keys to the document's own object, beside
    // the others; every member is then written in sorted-key order.
    Json changes = Json::object();
    ValueChangesExport{.changes = valueChanges}.appendTo(changes);

    const auto count = [](const std::vector<Finding>& list) {
        return static_cast<std::int64_t>(list.size());
    };
    Json counts = Json::object();
    counts["resolved"] = count(comparison.resolved);
    counts["introduced"] = count(comparison.introduced);
    counts["persisting"] = count(comparison.persisting);
    counts["not_checked"] = count(comparison.notChecked);

    using Member = std::function<void(ExportJSONStream&, const std::string&)>;
    // The JSON is moved into the closure, so the member owns its value and does not depend on the
    // local it was built from.
    const auto value = [](Json json) -> Member {
        return [json = std::move(json)](ExportJSONStream& document, const std::string& key) {
            document.member(key, json);
        };
    };
    // Findings only the earlier scan has are described with its pages, the
    // others with the later scan's.
    const auto findings = [](const std::vector<Finding>& list,
                             const IndexabilityByURL& indexability) -> Member {
        // The closure holds references only. They point into the caller's arguments, which stay
        // valid until the final loop has run.
        return [&list, &indexability](ExportJSONStream& document, const std::string& key) {
            document.beginList(key);
            for (const Finding& finding : list)
                document.element(
                    ExportFinding::make(finding, PageIndexability::context(finding, indexability))
                        .toJSON());
            document.endList();
        };
    };

    // The order of this list does not matter, because the map iterates by key: base comes before
    // counts, and counts before format_version.
    std::map<std::string, Member> members{
        {"format_version", value(1)},
        {"kind", value("comparison")},
        {"base", value(ExportScan::make(base).toJSON())},
        {"head", value(ExportScan::make(head).toJSON())},
        {"counts", value(std::move(counts))},
        {"resolved", findings(comparison.resolved, baseIndexability)},
        {"introduced", findings(comparison.introduced, headIndexability)},
        {"persisting", findings(comparison.persisting, headIndexability)},
        {"not_checked", findings(comparison.notChecked, baseIndexability)},
    };
    // emplace keeps an entry that is already there, so a value-change key equal to one above would
    // be dropped, not replace it.
    for (auto& [key, json] : changes.items())
        members.emplace(key, value(std::move(json)));

    ExportJSONStream document;
    for (const auto& [key, write] : members)
        write(document, key);
    return document.finish();
}

} // namespace vantorel
