#pragma once

// One robots.txt file of a crawl as the JSON export writes it: the fetch,
// and for a parsed file its groups and rules, declared sitemaps, problem
// counts and the Crawl-delay Bing reads. Absent values leave their keys out;
// a file without parsed rules has none of the six rule-derived keys.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct ExportRobotsTxt {
    struct Rule {
        bool allow = false;
        std::string pattern;
        std::optional<std::int64_t> line;

        bool operator==(const Rule&) const = default;
        Json toJSON() const;
    };

    struct Group {
        std::vector<std::string> userAgents;
        std::vector<Rule> rules;
        std::optional<std::string> crawlDelay;

        bool operator==(const Group&) const = default;
        Json toJSON() const;
    };

    std::string url;
    RobotsTxtFact::Outcome outcome = RobotsTxtFact::Outcome::unavailable;
    std::int64_t statusCode = 0;
    std::optional<std::string> fetchError;
    std::optional<std::string> finalUrl;
    std::int64_t redirects = 0;
    std::optional<std::int64_t> bytes;
    std::optional<std::vector<std::string>> sitemaps;
    std::optional<std::vector<Group>> groups;
    std::optional<std::string> bingCrawlDelay;
    std::optional<std::int64_t> invalidLines;
    std::optional<std::int64_t> ignoredRulesAfterLimit;

    static ExportRobotsTxt make(const RobotsTxtFact& fact);

    bool operator==(const ExportRobotsTxt&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
