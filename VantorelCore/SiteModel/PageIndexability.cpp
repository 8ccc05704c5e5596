#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexabilityFilter.h>

#include <algorithm>

namespace vantorel {

PageIndexability PageIndexability::withReasons(const std::vector<Reason>& reasons) {
    PageIndexability result;
    for (Reason reason : allCases<Reason>()) {
        if (std::find(reasons.begin(), reasons.end(), reason) != reasons.end())
            result.reasons.push_back(reason);
    }
    return result;
}

std::string PageIndexability::summary() const {
    if (reasons.empty())
        return "Indexable";
    std::string text = "Not indexable (";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += label(reasons[i]);
    }
    text += ")";
    return text;
}

std::string PageIndexability::joinedReasonCodes() const {
    std::string text;
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += rawValue(reasons[i]);
    }
    return text;
}

std::optional<PageIndexability>
PageIndexability::context(const Finding& finding,
                          const std::map<std::string, PageIndexability>& byURL) {
    if (isSiteWide(finding.code) || byURL.empty())
        return std::nullopt;
    if (const auto it = byURL.find(finding.url); it != byURL.end())
        return it->second;
    return std::nullopt;
}

Json PageIndexability::toJSON() const {
    Json json = Json::object();
    json::put(json, "reasons", reasons);
    return json;
}

// Reading keeps the stored order as it is.
PageIndexability PageIndexability::fromJSON(const Json& json) {
    PageIndexability result;
    result.reasons = json::required<std::vector<Reason>>(json, "reasons");
    return result;
}

bool isSiteWide(IssueCode code) {
    switch (code) {
    case IssueCode::jsSiteReliesOnJavaScript:
    case IssueCode::agentMarkdownNegotiationSupported:
    case IssueCode::siteTLSError:
    case IssueCode::siteDNSFailure:
    case IssueCode::siteNetworkErrors:
    case IssueCode::siteMissingPagesReturn200:
    case IssueCode::structuredDataOrganizationMissing:
    case IssueCode::structuredDataOrganizationIncomplete:
        return true;
    default:
        return false;
    }
}

bool matches(PageIndexabilityFilter filter, const PageIndexability* indexability) {
    if (!indexability)
        return false;
    switch (filter) {
    case PageIndexabilityFilter::indexable:
        return indexability->isIndexable();
    case PageIndexabilityFilter::notIndexable:
        return !indexability->isIndexable();
    }
    return false;
}

} // namespace vantorel
