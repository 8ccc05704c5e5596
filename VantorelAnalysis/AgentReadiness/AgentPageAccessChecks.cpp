/*
 * Turns robots.txt rules into findings about AI agents, per crawled page and for a whole report.
 * The page check narrows the crawl to indexable HTML pages, looks up each page's robots.txt fact,
 * and compares Googlebot's verdict with the split that AgentPageAccess computes from the same
 * rules. The training check works on a finished report instead: it sorts exact verdicts into opted
 * out and not opted out, and speaks only when both sides have members. The two functions share no
 * state and can run in either order.
 */
#include <VantorelAnalysis/AgentReadiness/AgentPageAccess.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccessChecks.h>
#include <VantorelAnalysis/AgentReadiness/AgentTrainingOptOut.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <map>
#include <set>
#include <utility>

namespace vantorel {

std::vector<Finding> checkAgentPageAccess(const CrawlFacts& facts,
                                          const std::vector<PageSnapshot>& pages,
                                          const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    if (!configuration.agentPageAggregation)
        return findings;
    // A page counts only if its fact's url is in this set, so an empty set ends the check before
    // any page is looked at.
    const std::set<std::string> applicable = AgentPageAccess::applicableRobotsURLs(facts);
    if (applicable.empty() || pages.empty())
        return findings;

    // Each examined file's rules are selected once for all its pages.
    std::map<const RobotsTxtFact*, AgentPageAccess::SelectedRules> selected;
    for (const PageSnapshot& page : pages) {
        if (!page.isHTML() || !PageIndexability::forPage(page).isIndexable())
            continue;
        // Both the fact lookup and the rule matching need a parsed URL, so a page whose URL
        // doesn't parse is skipped.
        const auto url = URL::parse(page.url);
        if (!url)
            continue;
        const RobotsTxtFact* fact = facts.robotsTxtFact(*url);
        if (!fact || !applicable.contains(fact->url) ||
            fact->outcome != RobotsTxtFact::Outcome::parsed || !fact->rules)
            continue;
        // try_emplace builds the SelectedRules only for a fact not yet in the map, so a second
        // page with the same fact pointer reuses the entry. The reference stays valid because
        // std::map doesn't move its elements.
        const auto& rules = selected.try_emplace(fact, *fact->rules).first->second;

        // The verdict the crawl facts give Googlebot, from the same fact.
        const RobotsTxt::Verdict decision = rules.googlebotVerdict(*url);
        // A page that Googlebot may not crawl either shows no difference in treatment, so it gets
        // no finding.
        if (!decision.allowed)
            continue;
        const RobotsVerdict googlebot{.crawler = SearchCrawler::googlebot,
                                      .allowed = decision.allowed,
                                      .rule = decision.rule,
                                      .group = decision.group,
                                      .robotsURL = fact->url,
                                      .unreachable = false};

        const AgentPageAccess::Classification split = rules.classify(*url);
        if (split.disallowed.empty())
            continue;
        // "All" needs both other lists empty: 3 disallowed, 0 allowed and 0 undetermined give it,
        // while a single undetermined agent turns the code into "Some".
        const IssueCode code = split.allowed.empty() && split.undetermined.empty()
                                   ? IssueCode::agentPageAISearchDisallowedAll
                                   : IssueCode::agentPageAISearchDisallowedSome;
        findings.push_back(Finding::make(
            code, page.url, "",
            AgentPageAccess::detail(split.disallowed, split.allowed, split.undetermined),
            std::nullopt,
            FindingEvidence{AgentPageAccess::evidence(split.disallowed, split.allowed,
                                                      split.undetermined, googlebot)}));
    }
    return findings;
}

std::vector<Finding> checkTrainingOptOut(const AgentReadinessReport& report,
                                         const AnalyzerConfiguration& configuration) {
    if (!configuration.agentPageAggregation)
        return {};
    // Only exact verdicts count: an approximated one says nothing for sure.
    AgentTrainingOptOut::Agents optedOut;
    AgentTrainingOptOut::Agents notOptedOut;
    AgentTrainingOptOut::Agents controlTokens;
    // The three lists hold pointers into report.agents, so they are usable only while the report
    // lives.
    for (const auto& agent : report.agents) {
        if (!AgentTrainingOptOut::isTrainingClass(agent.entry.agentClass) || !agent.verdict ||
            !agent.verdict->isExact)
            continue;
        // Either condition is enough: an agent kept out of the whole origin counts as opted out
        // whatever the verdict for the start URL says.
        if (agent.disallowedEverything || !agent.verdict->allowed)
            optedOut.push_back(&agent);
        else
            notOptedOut.push_back(&agent);
        // A control token is also in one of the two lists above, so this list must not be added to
        // the total: 2 opted out and 3 not, one of them a token, make 5 and not 6.
        if (!agent.entry.sendsRequests)
            controlTokens.push_back(&agent);
    }
    // With one side empty the policy is uniform, and there is nothing mixed to report.
    if (optedOut.empty() || notOptedOut.empty())
        return {};

    const auto considered = static_cast<std::int64_t>(optedOut.size() + notOptedOut.size());
    std::string detail =
        "Of " + Text::integerText(considered) +
        " documented training agents and control tokens, robots.txt opts out of AI training (the "
        "whole origin or the start URL) for " +
        AgentTrainingOptOut::agentList(optedOut) + ". It doesn't for " +
        AgentTrainingOptOut::agentList(notOptedOut) + ".";
    if (!controlTokens.empty()) {
        const bool one = controlTokens.size() == 1;
        std::vector<std::string> names;
        for (const auto* agent : controlTokens)
            names.push_back(agent->entry.name);
        detail += " " + joinedText(names, " and ") + " " +
                  (one ? "is a control token" : "are control tokens") + ": " +
                  (one ? "it sends" : "they send") + " no requests and " +
                  (one ? "governs" : "govern") + " how content other crawlers fetched may be used.";
    }
    detail += " This is what robots.txt asks, not what the agents do.";
    return {Finding::make(
        IssueCode::agentTrainingPolicyMixed, report.robotsURL, "", std::move(detail), std::nullopt,
        FindingEvidence{AgentTrainingOptOut::evidence(optedOut, notOptedOut, report)})};
}

} // namespace vantorel
