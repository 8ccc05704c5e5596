#pragma once

// One robots.txt file both scans read, when it differs: its outcome, status
// code or size changed, or its rules did. Rules are compared as sets of
// normalised lines with every user-agent group expanded per user agent, so
// reordering the file or splitting and merging groups is no change, while a
// rule that now applies to another user agent is one.

#include <VantorelCore/Robots/RobotsTxtFact.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct RobotsFileChange {
    // One normalised line of a file.
    struct Line {
        // The user agent it applies to; absent for a Sitemap line and for a
        // Content-Signal line without a recorded user agent.
        std::optional<std::string> userAgent;
        // "User-agent: googlebot", "Disallow: /private", "Crawl-delay: 5",
        // "Sitemap: https://…", "Content-Signal: search=yes, ai-train=no".
        std::string text;

        // The text, followed by " (User-agent: " + the user agent + ")"
        // unless it is the user agent's own group line.
        std::string displayText() const;

        bool operator==(const Line&) const = default;
    };

    std::string url; // as stored
    RobotsTxtFact::Outcome outcomeBefore = RobotsTxtFact::Outcome::unavailable;
    RobotsTxtFact::Outcome outcomeAfter = RobotsTxtFact::Outcome::unavailable;
    std::int64_t statusCodeBefore = 0; // 0 without a response
    std::int64_t statusCodeAfter = 0;
    // The size the parse recorded; absent unless parsed with stored rules.
    std::optional<std::int64_t> bytesBefore;
    std::optional<std::int64_t> bytesAfter;
    // The lines of both reads were known and compared.
    bool linesCompared = false;
    std::vector<Line> linesAdded;   // in line order
    std::vector<Line> linesRemoved; // in line order

    // Nothing when the two reads do not differ. A size known on one side only
    // is no change by itself.
    static std::optional<RobotsFileChange> make(std::string url, const RobotsTxtFact& base,
                                                const RobotsTxtFact& head);

    // The distinct lines of one read, in line order: by user agent (an absent
    // one counting as empty, so those lines come first), then by text, both
    // in the standard text order. A file answered 404 or 410 has none;
    // nothing when the read gave no rules to compare.
    static std::optional<std::vector<Line>> lines(const RobotsTxtFact& fact,
                                                  bool includingContentSignals);

    bool operator==(const RobotsFileChange&) const = default;
};

} // namespace vantorel
