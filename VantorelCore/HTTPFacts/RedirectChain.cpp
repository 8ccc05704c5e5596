#include <VantorelCore/HTTPFacts/RedirectChain.h>
#include <VantorelCore/HTTPFacts/RedirectClassification.h>
#include <VantorelCore/HTTPFacts/RedirectLimits.h>
#include <VantorelCore/Text/Graphemes.h>

#include <set>
#include <utility>

namespace vantorel {

bool isClassifiableRedirect(const RedirectHop& hop) {
    return RedirectClassification::isRedirectStatus(hop.statusCode) &&
           RedirectClassification::webScheme(hop.url) &&
           RedirectClassification::targetScheme(hop.target, hop.targetLength);
}

bool isHTTPToHTTPS(const RedirectHop& hop) {
    return isClassifiableRedirect(hop) && RedirectClassification::webScheme(hop.url) == "http" &&
           RedirectClassification::targetScheme(hop.target, hop.targetLength) == "https";
}

std::vector<ResolvedRedirectHop> resolvedRedirectHops(const std::vector<RedirectHop>& hops,
                                                      std::string_view finalURL) {
    std::vector<ResolvedRedirectHop> resolved;
    resolved.reserve(hops.size());
    for (std::size_t i = 0; i < hops.size(); ++i) {
        const auto& hop = hops[i];
        std::string target;
        if (hop.target)
            target = *hop.target;
        else if (i + 1 < hops.size())
            target = hops[i + 1].url;
        else
            target = std::string(finalURL);
        const auto length = hop.targetLength ? *hop.targetLength : Text::graphemeCount(target);
        resolved.push_back(
            {static_cast<std::int64_t>(i + 1), hop.url, hop.statusCode, std::move(target), length});
    }
    return resolved;
}

namespace {

template <typename Predicate>
std::vector<ResolvedRedirectHop> selectedHops(const std::vector<RedirectHop>& hops,
                                              std::string_view finalURL, Predicate keep) {
    auto resolved = resolvedRedirectHops(hops, finalURL);
    std::vector<ResolvedRedirectHop> selected;
    for (std::size_t i = 0; i < hops.size(); ++i) {
        if (keep(hops[i]))
            selected.push_back(std::move(resolved[i]));
    }
    return selected;
}

} // namespace

std::vector<ResolvedRedirectHop> classifiableRedirectHops(const std::vector<RedirectHop>& hops,
                                                          std::string_view finalURL) {
    return selectedHops(hops, finalURL, isClassifiableRedirect);
}

std::optional<ResolvedRedirectHop>
firstClassifiableRedirectHop(const std::vector<RedirectHop>& hops, std::string_view finalURL) {
    if (hops.empty() || !isClassifiableRedirect(hops.front()))
        return std::nullopt;
    return resolvedRedirectHops(hops, finalURL).front();
}

std::vector<ResolvedRedirectHop> httpToHTTPSRedirectHops(const std::vector<RedirectHop>& hops,
                                                         std::string_view finalURL) {
    return selectedHops(hops, finalURL, isHTTPToHTTPS);
}

bool hasTooManyRedirects(const std::vector<RedirectHop>& hops) {
    return std::cmp_greater_equal(hops.size(), RedirectLimits::chromeFailingHop);
}

bool endsOnRedirectStatus(std::int64_t finalStatusCode) {
    return finalStatusCode >= 300 && finalStatusCode <= 399;
}

std::optional<std::string> chainPermanence(const std::vector<RedirectHop>& hops) {
    if (hops.empty())
        return std::nullopt;
    std::set<RedirectPermanence> permanences;
    for (const auto& hop : hops)
        permanences.insert(redirectPermanence(hop.statusCode));
    if (permanences.size() > 1)
        return "mixed";
    return std::string(rawValue(*permanences.begin()));
}

std::string redirectChainText(const std::vector<RedirectHop>& hops, std::string_view finalURL) {
    std::string text;
    for (const auto& hop : hops)
        text += std::to_string(hop.statusCode) + " " + hop.url + " \u2192 ";
    return text + RedirectClassification::abbreviated(finalURL);
}

std::vector<std::string> redirectDetailLines(const std::vector<RedirectHop>& hops,
                                             std::string_view finalURL,
                                             const std::optional<RedirectStop>& stop) {
    std::vector<std::string> lines;
    for (const auto& hop : resolvedRedirectHops(hops, finalURL))
        lines.push_back(hop.detailLine());
    if (stop)
        lines.push_back(stop->detailLine());
    return lines;
}

} // namespace vantorel
