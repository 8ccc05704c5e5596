#include <VantorelCore/Findings/DecidingURLs.h>
#include <VantorelCore/Findings/IssueTraits.h>
#include <VantorelCore/Support/Overloaded.h>

#include <algorithm>
#include <string_view>

namespace vantorel {

namespace {

void add(DecidingURLs& result, const std::string& url) {
    if (!url.empty() && std::ranges::find(result.urls, url) == result.urls.end())
        result.urls.push_back(url);
}

void addCells(DecidingURLs& result, const std::vector<EvidenceRecord>& records,
              std::string_view cell) {
    for (const EvidenceRecord& record : records) {
        const auto found = record.find(std::string(cell));
        if (found == record.end())
            continue;
        if (const auto* text = std::get_if<std::string>(&found->second.storage))
            add(result, *text);
    }
}

} // namespace

DecidingURLs decidingURLs(const Finding& finding) {
    const IssueTraits& traits = issueTraits(finding.code);
    DecidingURLs result;
    if (traits.basis != IssueBasis::otherURLs)
        return result;
    // Findings stored before their evidence was recorded name nothing.
    if (!finding.evidence) {
        result.complete = false;
        return result;
    }
    for (const std::string_view key : traits.decidingURLKeys) {
        if (key.empty())
            continue;
        const std::size_t dot = key.find('.');
        const std::string_view itemKey = key.substr(0, dot);
        // A check leaves a key out only where it has nothing to name.
        const EvidenceItem* item = finding.evidence->item(itemKey);
        if (!item)
            continue;
        if (item->truncated == true)
            result.complete = false;
        std::visit(Overloaded{
                       [&](const EvidenceValue::URL& url) { add(result, url.url); },
                       [&](const EvidenceValue::URLList& list) {
                           for (const std::string& url : list.urls)
                               add(result, url);
                       },
                       [&](const EvidenceValue::Records& records) {
                           if (dot != std::string_view::npos)
                               addCells(result, records.records, key.substr(dot + 1));
                       },
                       [&](const auto&) {},
                   },
                   item->value.storage);
    }
    return result;
}

} // namespace vantorel
