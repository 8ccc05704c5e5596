#pragma once

// The robots.txt decision for one search crawler and one URL, with the
// sentence that explains it on the page detail and in findings.

#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/SearchCrawler.h>

#include <optional>
#include <string>

namespace vantorel {

struct RobotsVerdict {
    SearchCrawler crawler = SearchCrawler::googlebot;
    bool allowed = true;
    // Absent when no rule decided: no match, the path "/robots.txt", or a
    // file that was not parsed.
    std::optional<RobotsTxt::Rule> rule;
    std::optional<std::string> group; // the token whose groups decided, or "*"
    std::string robotsURL;            // the url of the robots.txt fact used
    bool unreachable = false;

    // "Disallowed for Googlebot by `Disallow: /private/` (line 4, User-agent: *)"
    std::string explanation() const;

    bool operator==(const RobotsVerdict&) const = default;
};

} // namespace vantorel
