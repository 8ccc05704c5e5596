/*
 * Turns one scan's crawl facts into lookups of which site files gave a usable answer. The
 * constructor feeds robots.txt files, sitemaps, agent files and missing-page probes through
 * record, which keeps one flag per kind and URL. It then condenses those flags into one answer per
 * kind, which readEvery returns, while askedFor and readFile look at the single entries. Nothing
 * changes after construction.
 */
#include <VantorelCore/Comparison/SiteFileAnswers.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>

#include <algorithm>

namespace vantorel {

namespace {

// The result indexes arrays of four without a bounds check, so the kind's numeric value must be
// below 4.
std::size_t slot(IssueSource kind) {
    return static_cast<std::size_t>(kind);
}

bool answered(const AgentDiscoveryProbe& probe) {
    using Outcome = AgentDiscoveryProbe::Outcome;
    if (probe.outcome == Outcome::error)
        return false;
    // Not requested: robots.txt, which the scan read, kept it from the file.
    if (probe.outcome == Outcome::blockedByRobotsTxt)
        return true;
    return !withholdsContent(probe.statusCode);
}

bool answered(const MissingPageProbe& probe) {
    using Outcome = MissingPageProbe::Outcome;
    return probe.outcome != Outcome::serverError && probe.outcome != Outcome::noResponse;
}

} // namespace

void SiteFileAnswers::record(IssueSource kind, const std::string& url, bool read) {
    // A file asked for twice is read only where both answers were.
    auto [entry, added] = m_files[slot(kind)].try_emplace(url, read);
    if (!added)
        entry->second = entry->second && read;
}

SiteFileAnswers::SiteFileAnswers(const CrawlFacts& facts) {
    const std::vector<const RobotsTxtFact*> robots = facts.robotsTxtFacts();
    for (const RobotsTxtFact* fact : robots)
        record(IssueSource::robotsTxt, fact->url, !withholdsContent(fact->statusCode));
    for (const SitemapFact& sitemap : facts.sitemaps)
        record(IssueSource::sitemaps, sitemap.url, !withholdsContent(sitemap.statusCode));
    if (facts.agentDiscovery) {
        for (const AgentDiscoveryProbe* probe :
             {&facts.agentDiscovery->llmsTxt, &facts.agentDiscovery->markdown,
              &facts.agentDiscovery->apiCatalog, &facts.agentDiscovery->aiCatalog})
            record(IssueSource::agentFiles, probe->url, answered(*probe));
    }
    if (facts.missingPageProbes) {
        for (const MissingPageProbe& probe : *facts.missingPageProbes) {
            record(IssueSource::probes, probe.url, answered(probe));
            // Probes of one origin share this entry, so a single unanswered probe makes the whole
            // origin count as unread.
            record(IssueSource::probes, probe.origin, answered(probe));
        }
    }
    // Needs every record call done first, and must precede the sitemap override below, which it
    // would overwrite.
    for (std::size_t kind = 0; kind < m_files.size(); ++kind) {
        const auto& files = m_files[kind];
        // all_of is true for an empty map, so the empty check keeps a kind nobody asked for from
        // counting as read.
        m_readEvery[kind] = !files.empty() && std::ranges::all_of(files, [](const auto& file) {
            return file.second;
        });
    }
    // Without the start origin's robots.txt, the sitemaps its Sitemap lines
    // name were never asked for. A scan that did not follow robots.txt has
    // no file to read.
    if (facts.robotsTxt && withholdsContent(facts.robotsTxt->statusCode))
        m_readEvery[slot(IssueSource::sitemaps)] = false;
    m_blocked.insert(facts.blockedByRobots.begin(), facts.blockedByRobots.end());
}

bool SiteFileAnswers::readEvery(IssueSource kind) const {
    return m_readEvery[slot(kind)];
}

bool SiteFileAnswers::askedFor(IssueSource kind) const {
    return !m_files[slot(kind)].empty();
}

// Nothing and false differ: nothing means no request was recorded there, false means a recorded
// one gave no usable answer.
std::optional<bool> SiteFileAnswers::readFile(IssueSource kind, const std::string& url) const {
    const auto& files = m_files[slot(kind)];
    const auto found = files.find(url);
    if (found == files.end())
        return std::nullopt;
    return found->second;
}

} // namespace vantorel
