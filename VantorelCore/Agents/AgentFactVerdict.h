#pragma once

// One registry agent's robots.txt answer for one URL over the robots.txt
// fact of the URL's origin: the verdict when the file was read and parsed,
// otherwise whether it was missing (everything allowed) or unreachable
// (answer unknown). With the sentences that explain it.

#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Agents/AgentRobotsVerdict.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/URL/URL.h>

#include <optional>
#include <string>

namespace vantorel {

struct AgentFactVerdict {
    std::optional<AgentRobotsVerdict> verdict; // present only for a parsed file
    std::string robotsURL;                     // the url of the robots.txt fact
    bool unreachable = false;                  // fetching failed; the crawl stopped to respect it
    bool missing = false;                      // no usable robots.txt: everything is allowed

    bool operator==(const AgentFactVerdict&) const = default;

    // `fact` is the robots.txt fact that covers `url`. Absent for an entry
    // without robots.txt token and for a parsed fact without rules.
    static std::optional<AgentFactVerdict> make(const RobotsTxtFact& fact, const URL& url,
                                                const AgentEntry& entry);

    // One sentence, without a full stop of its own: "robots.txt asks GPTBot
    // not to crawl this URL: `Disallow: /private` (line 4, User-agent: gptbot)".
    std::string explanation(const AgentEntry& entry) const;

    // One line of the per-URL agent summary: "GPTBot (OpenAI): asked not to
    // crawl, \"Disallow: /private\", line 4, User-agent: gptbot".
    std::string summaryLine(const AgentEntry& entry) const;
};

} // namespace vantorel
