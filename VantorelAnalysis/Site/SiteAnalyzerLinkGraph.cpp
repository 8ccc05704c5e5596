#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <unordered_set>

namespace vantorel {

std::unordered_map<std::string, std::int64_t>
SiteAnalyzer::linkingPageCounts(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                CrawlScope scope) {
    std::unordered_map<std::string, std::int64_t> counts;
    // Each distinct href is parsed once, however many pages link to it.
    std::unordered_map<std::string_view, bool> counted;
    for (const PageSnapshot& page : pages) {
        if (!page.isSuccess() || !page.isHTML())
            continue;
        std::unordered_set<std::string_view> seen;
        for (const auto& link : page.links) {
            if (link.href == page.url || link.href == page.finalURL)
                continue;
            if (!seen.insert(link.href).second)
                continue;
            auto [known, isNew] = counted.try_emplace(link.href, false);
            if (isNew)
                known->second =
                    !link.isEmailProtectionLink() && isInScope(link.href, startURL, scope);
            if (known->second)
                ++counts[link.href];
        }
    }
    return counts;
}

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkUnlinkedPages(const std::vector<PageSnapshot>&,
                                                      const InternalLinkGraph&, const URL&,
                                                      CrawlScope, const CrawlFacts&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkInboundLinks(const std::vector<PageSnapshot>&,
                                                     const InternalLinkGraph&, std::int64_t,
                                                     const CrawlFacts&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkOutboundLinks(const InternalLinkGraph&, const URL&,
                                                      CrawlScope,
                                                      const std::vector<PageSnapshot>&) const {
    return {};
}

} // namespace vantorel
