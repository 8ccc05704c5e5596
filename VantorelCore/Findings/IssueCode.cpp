#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/IssueTraits.h>

#include <string>
#include <unordered_map>

namespace vantorel {

namespace {

const std::unordered_map<std::string_view, IssueCode>& codesByRawValue() {
    static const auto map = [] {
        std::unordered_map<std::string_view, IssueCode> result;
        result.reserve(issueCodeCount);
        for (const auto& entry : EnumTable<IssueCode>::entries)
            result.emplace(entry.raw, entry.value);
        return result;
    }();
    return map;
}

} // namespace

std::optional<IssueCode> issueCodeFromRawValue(std::string_view raw) {
    const auto& map = codesByRawValue();
    if (const auto it = map.find(raw); it != map.end())
        return it->second;
    return std::nullopt;
}

bool isJavaScriptDependencySignal(IssueCode code) {
    return issueTraits(code).javaScriptDependencySignal;
}

bool isSiteCondition(IssueCode code) {
    return issueTraits(code).siteCondition;
}

bool isSiteWide(IssueCode code) {
    return issueTraits(code).siteWide;
}

bool dependsOnWholeLinkGraph(IssueCode code) {
    return issueTraits(code).wholeLinkGraph;
}

IssueCode JSONCoding<IssueCode>::decode(const Json& value) {
    if (!value.is_string())
        json::throwTypeMismatch(value, "string");
    const auto& text = value.get_ref<const std::string&>();
    if (auto code = issueCodeFromRawValue(text))
        return *code;
    throw DecodeError("", "unknown issue code \"" + text + "\"");
}

} // namespace vantorel
