#include <VantorelCore/CrawlFacts/CrawlFacts.h>

namespace vantorel {

std::vector<const RobotsTxtFact*> CrawlFacts::robotsTxtFacts() const {
    std::vector<const RobotsTxtFact*> facts;
    if (robotsTxt)
        facts.push_back(&*robotsTxt);
    if (additionalRobotsTxt) {
        for (const auto& fact : *additionalRobotsTxt)
            facts.push_back(&fact);
    }
    return facts;
}

const RobotsTxtFact* CrawlFacts::robotsTxtFact(const URL& url) const {
    for (const RobotsTxtFact* fact : robotsTxtFacts()) {
        if (fact->covers(url))
            return fact;
    }
    return nullptr;
}

std::optional<RobotsVerdict> CrawlFacts::robotsVerdict(std::string_view urlText,
                                                       SearchCrawler crawler) const {
    const auto url = URL::parseLenient(urlText);
    if (!url)
        return std::nullopt;
    const RobotsTxtFact* fact = robotsTxtFact(*url);
    if (!fact)
        return std::nullopt;
    RobotsVerdict verdict{.crawler = crawler, .robotsURL = fact->url};
    switch (fact->outcome) {
    case RobotsTxtFact::Outcome::unavailable:
        verdict.allowed = true;
        return verdict;
    case RobotsTxtFact::Outcome::unreachable:
        verdict.allowed = false;
        verdict.unreachable = true;
        return verdict;
    case RobotsTxtFact::Outcome::parsed:
        break;
    }
    if (!fact->rules)
        return std::nullopt;
    const auto decision = fact->rules->verdict(*url, crawler);
    verdict.allowed = decision.allowed;
    verdict.rule = decision.rule;
    verdict.group = decision.group;
    return verdict;
}

std::optional<std::string> CrawlFacts::robotsExplanations(std::string_view url) const {
    std::optional<std::string> text;
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        const auto verdict = robotsVerdict(url, crawler);
        if (!verdict)
            continue;
        if (text)
            *text += '\n';
        else
            text.emplace();
        *text += verdict->explanation();
    }
    return text;
}

Json CrawlFacts::toJSON() const {
    Json json = Json::object();
    json::putIfPresent(json, "robotsTxt", robotsTxt);
    json::put(json, "sitemaps", sitemaps);
    json::put(json, "blockedByRobots", blockedByRobots);
    json::putIfPresent(json, "additionalRobotsTxt", additionalRobotsTxt);
    json::putIfPresent(json, "agentDiscovery", agentDiscovery);
    json::putIfPresent(json, "missingPageProbes", missingPageProbes);
    json::putIfPresent(json, "contentLength", contentLength);
    json::putIfPresent(json, "linkGraph", linkGraph);
    json::putIfPresent(json, "crawlStoppedEarly", crawlStoppedEarly);
    json::putIfPresent(json, "directiveVariants", directiveVariants);
    json::putIfPresent(json, "redirectClassification", redirectClassification);
    json::putIfPresent(json, "sitemapCompleteness", sitemapCompleteness);
    json::putIfPresent(json, "sitemapEntries", sitemapEntries);
    json::putIfPresent(json, "unreadSitemaps", unreadSitemaps);
    json::putIfPresent(json, "unreadSitemapCount", unreadSitemapCount);
    json::putIfPresent(json, "urlHygiene", urlHygiene);
    json::putIfPresent(json, "responseSize", responseSize);
    json::putIfPresent(json, "hreflangCluster", hreflangCluster);
    json::putIfPresent(json, "mixedContent", mixedContent);
    json::putIfPresent(json, "structuredDataTypes", structuredDataTypes);
    json::putIfPresent(json, "agentPageAggregation", agentPageAggregation);
    json::putIfPresent(json, "linkCrawlability", linkCrawlability);
    json::putIfPresent(json, "structuredDataPolicies", structuredDataPolicies);
    json::putIfPresent(json, "resourceChecks", resourceChecks);
    json::putIfPresent(json, "pageHygiene", pageHygiene);
    json::putIfPresent(json, "mixedContentSubresources", mixedContentSubresources);
    json::putIfPresent(json, "httpsCheck", httpsCheck);
    return json;
}

CrawlFacts CrawlFacts::fromJSON(const Json& json) {
    return CrawlFacts{
        .robotsTxt = json::optional<RobotsTxtFact>(json, "robotsTxt"),
        .sitemaps = json::required<std::vector<SitemapFact>>(json, "sitemaps"),
        .blockedByRobots = json::required<std::vector<std::string>>(json, "blockedByRobots"),
        .additionalRobotsTxt =
            json::optional<std::vector<RobotsTxtFact>>(json, "additionalRobotsTxt"),
        .agentDiscovery = json::optional<AgentDiscoveryFacts>(json, "agentDiscovery"),
        .missingPageProbes =
            json::optional<std::vector<MissingPageProbe>>(json, "missingPageProbes"),
        .contentLength = json::optional<ContentLengthHeuristics>(json, "contentLength"),
        .linkGraph = json::optional<LinkGraphHeuristics>(json, "linkGraph"),
        .crawlStoppedEarly = json::optional<bool>(json, "crawlStoppedEarly"),
        .directiveVariants = json::optional<bool>(json, "directiveVariants"),
        .redirectClassification = json::optional<bool>(json, "redirectClassification"),
        .sitemapCompleteness = json::optional<bool>(json, "sitemapCompleteness"),
        .sitemapEntries = json::optional<bool>(json, "sitemapEntries"),
        .unreadSitemaps = json::optional<std::vector<SitemapReference>>(json, "unreadSitemaps"),
        .unreadSitemapCount = json::optional<std::int64_t>(json, "unreadSitemapCount"),
        .urlHygiene = json::optional<URLHygieneHeuristics>(json, "urlHygiene"),
        .responseSize = json::optional<ResponseSizeHeuristics>(json, "responseSize"),
        .hreflangCluster = json::optional<bool>(json, "hreflangCluster"),
        .mixedContent = json::optional<bool>(json, "mixedContent"),
        .structuredDataTypes = json::optional<bool>(json, "structuredDataTypes"),
        .agentPageAggregation = json::optional<bool>(json, "agentPageAggregation"),
        .linkCrawlability = json::optional<bool>(json, "linkCrawlability"),
        .structuredDataPolicies = json::optional<bool>(json, "structuredDataPolicies"),
        .resourceChecks = json::optional<ResourceCheckReport>(json, "resourceChecks"),
        .pageHygiene = json::optional<bool>(json, "pageHygiene"),
        .mixedContentSubresources = json::optional<bool>(json, "mixedContentSubresources"),
        .httpsCheck = json::optional<HTTPSCheck>(json, "httpsCheck"),
    };
}

} // namespace vantorel
