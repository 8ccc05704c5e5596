/*
 * Works out how the registry agents that have a robots.txt token fare for one URL under the
 * robots.txt fact of its origin. The public functions share covered(), which parses the text and
 * finds the fact, and they give up when it returns nothing. Verdicts come from
 * AgentFactVerdict::make; the list and the summary both go through differingFromStar, which sets
 * them against the answer for *.
 */
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/CrawlFacts/AgentURLVerdicts.h>
#include <VantorelCore/Text/JoinedText.h>

namespace vantorel {

namespace {

// The URL and the robots.txt fact of its origin, when both exist. URL texts
// are read as the crawl facts' own lookups read them.
struct CoveredURL {
    URL url;
    // Points into the CrawlFacts passed to covered(), so it holds only while that object lives
    // unchanged.
    const RobotsTxtFact* fact = nullptr;
};

std::optional<CoveredURL> covered(const CrawlFacts& facts, std::string_view text) {
    auto url = URL::parseLenient(text);
    if (!url)
        return std::nullopt;
    const RobotsTxtFact* fact = facts.robotsTxtFact(*url);
    if (!fact)
        return std::nullopt;
    // The lookup comes first because the move may empty the local URL; the fact belongs to the
    // crawl facts and isn't touched.
    return CoveredURL{std::move(*url), fact};
}

// A fact can be marked parsed and still hold no rules, so both are tested before rules is
// dereferenced.
bool isParsed(const RobotsTxtFact& fact) {
    return fact.outcome == RobotsTxtFact::Outcome::parsed && fact.rules;
}

std::vector<std::pair<AgentEntry, AgentFactVerdict>> differingFromStar(const CoveredURL& covered) {
    std::vector<std::pair<AgentEntry, AgentFactVerdict>> differing;
    if (!isParsed(*covered.fact))
        return differing;
    // Spelled out: a bare {} would pick the search-crawler overload.
    const std::vector<std::string> starOnly;
    const bool starAllows = covered.fact->rules->verdict(covered.url, starOnly).allowed;
    for (const auto& entry : AgentRegistry::entries()) {
        if (!entry.hasRobotsToken())
            continue;
        auto factVerdict = AgentFactVerdict::make(*covered.fact, covered.url, entry);
        // Only allowed is compared: an agent refused by another rule than the one that refuses *
        // isn't listed.
        if (factVerdict && factVerdict->verdict && factVerdict->verdict->allowed != starAllows)
            differing.emplace_back(entry, std::move(*factVerdict));
    }
    return differing;
}

} // namespace

std::optional<AgentFactVerdict> agentFactVerdict(const CrawlFacts& facts, std::string_view url,
                                                 const AgentEntry& entry) {
    if (!entry.hasRobotsToken())
        return std::nullopt;
    const auto target = covered(facts, url);
    if (!target)
        return std::nullopt;
    return AgentFactVerdict::make(*target->fact, target->url, entry);
}

std::vector<std::pair<AgentEntry, AgentFactVerdict>> agentRobotsVerdicts(const CrawlFacts& facts,
                                                                         std::string_view url) {
    const auto target = covered(facts, url);
    if (!target)
        return {};
    return differingFromStar(*target);
}

std::vector<std::string> disallowedAgentIDs(const CrawlFacts& facts, std::string_view url) {
    std::vector<std::string> ids;
    const auto target = covered(facts, url);
    if (!target)
        return ids;
    for (const auto& entry : AgentRegistry::entries()) {
        if (!entry.hasRobotsToken())
            continue;
        // There is no isParsed test here, unlike in differingFromStar: a fact with another outcome
        // still goes to make, and the agent is listed if that yields a refusal.
        const auto factVerdict = AgentFactVerdict::make(*target->fact, target->url, entry);
        if (factVerdict && factVerdict->verdict && !factVerdict->verdict->allowed)
            ids.push_back(entry.id);
    }
    return ids;
}

std::optional<std::string> agentRobotsSummary(const CrawlFacts& facts, std::string_view url) {
    const auto target = covered(facts, url);
    // Tested here too, since differingFromStar returns an empty list for an unparsed fact and the
    // sentence below would then claim equal answers.
    if (!target || !isParsed(*target->fact))
        return std::nullopt;
    const auto differing = differingFromStar(*target);
    if (differing.empty())
        return "Every listed agent with a robots.txt token gets the same answer as User-agent: *";
    std::vector<std::string> lines;
    for (const auto& [entry, factVerdict] : differing)
        lines.push_back(factVerdict.summaryLine(entry));
    return joinedText(lines, "\n");
}

} // namespace vantorel
