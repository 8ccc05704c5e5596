/*
 * Finds the stored robots.txt fact that applies to a URL, turns it into a verdict for a search
 * crawler, and converts the whole record to and from JSON. The lookups form one chain:
 * robotsExplanations asks robotsVerdict for each crawler, which uses robotsTxtFact, which walks
 * the list from robotsTxtFacts. The pointers handed out along it refer into this object. toJSON
 * and readJSON each list the members by hand and have to agree on the keys.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/JSON/JSONTreeReader.h>

namespace vantorel {

// Returns pointers to the stored facts, not copies: they can dangle once robotsTxt is reset,
// additionalRobotsTxt grows or the object goes away. With neither field set the list is empty.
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
    // The vector is a temporary, but its pointers lead to the facts themselves, so the returned
    // one outlives it. Order decides when two facts cover the same origin: the primary one wins.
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
    // Only a parsed file needs its rules consulted; the other two outcomes settle the answer for
    // the whole origin, and rule and group keep their defaults.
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
    // Without rules there is no basis for either answer, so none is given instead of a default.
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
    // What makes robotsVerdict return nothing (the text, the fact, the rules) doesn't depend on
    // the crawler, so for one URL either all crawlers get a line or none does.
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        const auto verdict = robotsVerdict(url, crawler);
        if (!verdict)
            continue;
        // The first explanation creates the string and later ones add a newline before themselves,
        // so none is added at the end.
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
    // This list and the next are written even when empty, because readJSON requires their keys.
    json::put(json, "sitemaps", sitemaps);
    json::put(json, "blockedByRobots", blockedByRobots);
    json::putIfPresent(json, "additionalRobotsTxt", additionalRobotsTxt);
    json::putIfPresent(json, "agentDiscovery", agentDiscovery);
    json::putIfPresent(json, "missingPageProbes", missingPageProbes);
    json::putIfPresent(json, "contentLength", contentLength);
    json::putIfPresent(json, "linkGraph", linkGraph);
    json::putIfPresent(json, "crawlStoppedEarly", crawlStoppedEarly);
    // A switch set to false is present and is written as false; left out, it would read back as
    // absent, which means not recorded.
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

// A new field needs an entry here and a line in toJSON with the same key, or it is lost on a round
// trip. Make it optional: documents stored earlier lack the key, and a required member would keep
// them from being read.
CrawlFacts CrawlFacts::readJSON(JSONReader& in) {
    return json::readObject<CrawlFacts>(
        in, json::optionalMember("robotsTxt", &CrawlFacts::robotsTxt),
        json::requiredMember("sitemaps", &CrawlFacts::sitemaps),
        json::requiredMember("blockedByRobots", &CrawlFacts::blockedByRobots),
        json::optionalMember("additionalRobotsTxt", &CrawlFacts::additionalRobotsTxt),
        json::optionalMember("agentDiscovery", &CrawlFacts::agentDiscovery),
        json::optionalMember("missingPageProbes", &CrawlFacts::missingPageProbes),
        json::optionalMember("contentLength", &CrawlFacts::contentLength),
        json::optionalMember("linkGraph", &CrawlFacts::linkGraph),
        json::optionalMember("crawlStoppedEarly", &CrawlFacts::crawlStoppedEarly),
        json::optionalMember("directiveVariants", &CrawlFacts::directiveVariants),
        json::optionalMember("redirectClassification", &CrawlFacts::redirectClassification),
        json::optionalMember("sitemapCompleteness", &CrawlFacts::sitemapCompleteness),
        json::optionalMember("sitemapEntries", &CrawlFacts::sitemapEntries),
        json::optionalMember("unreadSitemaps", &CrawlFacts::unreadSitemaps),
        json::optionalMember("unreadSitemapCount", &CrawlFacts::unreadSitemapCount),
        json::optionalMember("urlHygiene", &CrawlFacts::urlHygiene),
        json::optionalMember("responseSize", &CrawlFacts::responseSize),
        json::optionalMember("hreflangCluster", &CrawlFacts::hreflangCluster),
        json::optionalMember("mixedContent", &CrawlFacts::mixedContent),
        json::optionalMember("structuredDataTypes", &CrawlFacts::structuredDataTypes),
        json::optionalMember("agentPageAggregation", &CrawlFacts::agentPageAggregation),
        json::optionalMember("linkCrawlability", &CrawlFacts::linkCrawlability),
        json::optionalMember("structuredDataPolicies", &CrawlFacts::structuredDataPolicies),
        json::optionalMember("resourceChecks", &CrawlFacts::resourceChecks),
        json::optionalMember("pageHygiene", &CrawlFacts::pageHygiene),
        json::optionalMember("mixedContentSubresources", &CrawlFacts::mixedContentSubresources),
        json::optionalMember("httpsCheck", &CrawlFacts::httpsCheck));
}

// Reads from a tree already in memory instead of a JSONReader, and keeps no member list of its own
// that could drift from readJSON.
CrawlFacts CrawlFacts::fromJSON(const Json& json) {
    return json::readTree<CrawlFacts>(json);
}

} // namespace vantorel
