/*
 * Asks the crawl facts for each search crawler's robots.txt verdict on a URL and sorts out which
 * ones count as a block for that URL. Blocking verdicts stay objects so that a finding can explain
 * them, while the record function reports verdicts without that filter. Both walk the crawlers in
 * the same enumeration order, which fixes the order of the output.
 */
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>
#include <VantorelCore/Text/JoinedText.h>

namespace vantorel {

// Each step may be missing: a fact for the URL, parsed rules in it, and a rule that disallows
// everything. Any gap gives false, so false does not mean the site is open.
bool disallowsEverything(const CrawlFacts& facts, const URL& url, SearchCrawler crawler) {
    const RobotsTxtFact* fact = facts.robotsTxtFact(url);
    return fact && fact->rules && fact->rules->disallowEverythingRule(crawler).has_value();
}

std::vector<RobotsVerdict> blockingRobotsVerdicts(const CrawlFacts& facts, std::string_view url) {
    std::vector<RobotsVerdict> blocking;
    std::optional<URL> parsed;
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        auto verdict = facts.robotsVerdict(url, crawler);
        if (!verdict || verdict->allowed || verdict->unreachable)
            continue;
        // Parsed only once a blocking verdict turns up, then reused for the next crawler.
        if (!parsed)
            parsed = URL::parseLenient(url);
        // An unparsable URL skips the whole-site test, so its verdict is kept as a block.
        if (parsed && disallowsEverything(facts, *parsed, crawler))
            continue;
        blocking.push_back(std::move(*verdict));
    }
    return blocking;
}

std::vector<EvidenceRecord> robotsVerdictRecords(const CrawlFacts& facts, std::string_view url,
                                                 bool includingCanonical) {
    std::vector<EvidenceRecord> records;
    if (includingCanonical) {
        // The crawl's own verdict is optional and simply left out when absent; the search
        // crawlers' records follow either way.
        if (auto own = CanonicalEvidence::robotsVerdictRecords(url, facts))
            records.push_back(std::move(*own));
    }
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        if (const auto verdict = facts.robotsVerdict(url, crawler))
            records.push_back(evidenceRecord(*verdict));
    }
    return records;
}

std::string verdictExplanations(const std::vector<RobotsVerdict>& verdicts) {
    std::vector<std::string> sentences;
    sentences.reserve(verdicts.size());
    for (const auto& verdict : verdicts)
        sentences.push_back(verdict.explanation());
    return joinedText(sentences, "; ");
}

bool hasParsedRobotsRules(const CrawlFacts& facts) {
    for (const RobotsTxtFact* fact : facts.robotsTxtFacts()) {
        if (fact->rules)
            return true;
    }
    return false;
}

} // namespace vantorel
