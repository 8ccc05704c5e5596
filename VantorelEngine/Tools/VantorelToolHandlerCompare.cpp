/*
 * Answers how two stored scans of one website differ. The arguments are read first, then both scan
 * rows, and pairs from different websites or with a running scan are refused before any comparison
 * is made. The answer is built in two steps: the scans, counts and finding lists, then the members
 * of the encoded value changes, merged into the same object.
 */
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelStore/Export/ValueChangesExport.h>

namespace vantorel {

namespace {

std::string requiredScanID(std::string_view name, const VantorelToolHandler::Arguments& arguments) {
    auto id = VantorelToolHandler::optionalString(name, arguments);
    if (!id)
        throw ArgumentError(std::string(name) + " must not be empty.");
    return std::move(*id);
}

} // namespace

JSONValue VantorelToolHandler::compareScans(const Arguments& arguments) const {
    const std::string baseID = requiredScanID("base_scan_id", arguments);
    const std::string headID = requiredScanID("head_scan_id", arguments);
    const std::int64_t minimumWordCountChange =
        integer("min_word_count_change", arguments, 1, 1'000'000).value_or(1);
    // An unknown field name throws here, before the store is read. Without the argument, fields
    // stays empty.
    std::optional<std::set<PageValueField>> fields;
    if (const auto field = optionalString("page_change_field", arguments))
        fields = std::set<PageValueField>{pageChangeFields(*field)};

    auto& store = engine().store();
    const ScanRecord base = store.scan(baseID);
    const ScanRecord head = store.scan(headID);
    // Tested before the status, so scans of different websites get this message even when one is
    // still running.
    if (base.projectID != head.projectID)
        throw ArgumentError("The scans belong to different websites (" + base.startURL + " and " +
                            head.startURL + ").");
    // The base comes first, so when both scans are running the error names the base.
    for (const ScanRecord* scan : {&base, &head}) {
        if (scan->status == ScanStatus::running)
            throw ScanEngineError::scanStillRunning(scan->id);
    }

    const ScanComparison comparison = store.comparison(baseID, headID);
    const auto baseIndexability = store.indexability(baseID);
    const auto headIndexability = store.indexability(headID);
    // Counts the full vectors, while findingListJSON stops at 100 entries: 250 resolved findings
    // give a count of 250 and a list of 100.
    const auto count = [](const std::vector<Finding>& findings) {
        return static_cast<std::int64_t>(findings.size());
    };
    JSONValue answer = JSONValue::object({
        {"base", scanJSON(base)},
        {"head", scanJSON(head)},
        {"counts", JSONValue::object({{"resolved", count(comparison.resolved)},
                                      {"introduced", count(comparison.introduced)},
                                      {"persisting", count(comparison.persisting)},
                                      {"not_checked", count(comparison.notChecked)}})},
        // Gone and unchecked findings describe their page as the base scan
        // saw it; new and remaining ones as the head scan does.
        {"resolved", findingListJSON(comparison.resolved, *baseIndexability)},
        {"not_checked", findingListJSON(comparison.notChecked, *baseIndexability)},
        {"introduced", findingListJSON(comparison.introduced, *headIndexability)},
        {"persisting", findingListJSON(comparison.persisting, *headIndexability)},
    });

    const ValueChangesExport changes{store.valueChanges(baseID, headID, minimumWordCountChange),
                                     static_cast<std::int64_t>(listedEntriesLimit), fields};
    // The members land at the top level of the answer, beside "counts" and the lists. One that
    // shares a name with an existing member would replace it, so the export's names must stay
    // distinct from those above.
    if (const JSONValue encoded = jsonValue(changes.toJSON()); encoded.objectValue()) {
        for (const auto& [key, value] : *encoded.objectValue())
            answer.objectValue()->insert_or_assign(key, value);
    }
    return answer;
}

} // namespace vantorel
