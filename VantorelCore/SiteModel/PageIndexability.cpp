#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/PageContext.h>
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

PageIndexability PageIndexability::forPage(const PageSnapshot& page) {
    std::vector<Reason> found;
    if (page.statusCode == 0)
        found.push_back(Reason::noResponse);
    if (!page.redirects.empty())
        found.push_back(Reason::redirected);
    if (page.statusCode != 0 && !page.isSuccess())
        found.push_back(Reason::httpStatus);
    if (page.isSuccess()) {
        if (page.isNoindexInAnyVersion())
            found.push_back(Reason::noindex);
        const auto targets = page.canonicalTargets();
        if (targets.size() == 1 && targets.front() != page.url && targets.front() != page.finalURL)
            found.push_back(Reason::canonicalized);
    }
    return withReasons(found);
}

std::map<std::string, PageIndexability>
PageIndexability::byURL(const std::vector<PageSnapshot>& pages) {
    std::map<std::string, PageIndexability> result;
    for (const auto& page : pages) {
        if (!result.contains(page.url))
            result.emplace(page.url, forPage(page));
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
    return pageContext(finding, byURL);
}

Json PageIndexability::toJSON() const {
    Json json = Json::object();
    json::put(json, "reasons", reasons);
    return json;
}

// Reading keeps the stored order as it is.
PageIndexability PageIndexability::readJSON(JSONReader& in) {
    return json::readObject<PageIndexability>(
        in, json::requiredMember("reasons", &PageIndexability::reasons));
}

PageIndexability PageIndexability::fromJSON(const Json& json) {
    return json::readTree<PageIndexability>(json);
}

} // namespace vantorel

std::size_t std::hash<vantorel::PageIndexability>::operator()(
    const vantorel::PageIndexability& indexability) const noexcept {
    std::size_t seed = 0;
    for (const auto reason : indexability.reasons)
        seed = seed * 31 + std::hash<std::string_view>{}(vantorel::rawValue(reason));
    return seed;
}

namespace vantorel {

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
