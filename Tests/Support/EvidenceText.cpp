#include <Tests/Support/EvidenceText.h>

namespace vantorel::testing {

std::string itemText(const EvidenceItem& item) {
    return item.toJSON().dump();
}

std::string itemsText(const std::vector<EvidenceItem>& items) {
    Json json = Json::array();
    for (const auto& item : items)
        json.push_back(item.toJSON());
    return json.dump();
}

std::string recordText(const EvidenceRecord& record) {
    return recordsText(std::vector<EvidenceRecord>{record});
}

std::string recordsText(const std::vector<EvidenceRecord>& records) {
    return EvidenceValue::records(records).valueJSON().dump();
}

std::vector<std::string> keysOf(const std::vector<EvidenceItem>& items) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const auto& item : items)
        keys.push_back(item.key);
    return keys;
}

std::vector<EvidenceItem> itemsOf(const Finding& finding) {
    return finding.evidence ? finding.evidence->items : std::vector<EvidenceItem>{};
}

std::vector<std::string> codesOf(const std::vector<Finding>& findings) {
    std::vector<std::string> codes;
    codes.reserve(findings.size());
    for (const auto& finding : findings)
        codes.emplace_back(rawValue(finding.code));
    return codes;
}

std::vector<std::string> codeNames(const std::vector<IssueCode>& codes) {
    std::vector<std::string> names;
    names.reserve(codes.size());
    for (const IssueCode code : codes)
        names.emplace_back(rawValue(code));
    return names;
}

} // namespace vantorel::testing
