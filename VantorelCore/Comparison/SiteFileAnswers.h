#pragma once

// What the site files one scan asked for answered: the robots.txt file of
// each origin, each sitemap, the agent files and the missing-page probes.
// A file was read where it answered with its content, by the rule a page
// is: no answer, 401, 403, 429 and 5xx say nothing of what it holds, while
// 404 and 410 say that there is none.

#include <VantorelCore/Findings/IssueTraits.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vantorel {

struct CrawlFacts;

class SiteFileAnswers {
public:
    // Nothing was read.
    SiteFileAnswers() = default;
    explicit SiteFileAnswers(const CrawlFacts& facts);

    // The scan asked for at least one file of the kind and read every one.
    // The sitemaps count only beside the start origin's robots.txt, whose
    // Sitemap lines name some of them.
    bool readEvery(IssueSource kind) const;
    // The scan asked for some file of the kind (a scan that stopped first,
    // or had the check off, asked for none).
    bool askedFor(IssueSource kind) const;
    // Whether the file of the kind at the URL was read; nothing where the
    // scan asked for no such file there.
    std::optional<bool> readFile(IssueSource kind, const std::string& url) const;
    // robots.txt kept the crawl from the URL.
    bool blockedByRobots(const std::string& url) const { return m_blocked.contains(url); }

private:
    void record(IssueSource kind, const std::string& url, bool read);

    std::array<bool, 4> m_readEvery{};
    std::array<std::unordered_map<std::string, bool>, 4> m_files;
    std::unordered_set<std::string> m_blocked;
};

} // namespace vantorel
