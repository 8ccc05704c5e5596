#pragma once

// The export view of a scan's agent readiness: how robots.txt treats every
// agent of the registry for the start URL, summed per agent class, the
// robots.txt Content-Signal lines, the training-signal group, the managed
// marker, the user agents the registry does not know, and the counts of the
// scan's agent-readiness findings. A field-by-field conversion of the
// agent readiness report; every key is written and an absent value is null.

#include <VantorelCore/Agents/AgentClass.h>
#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Agents/AgentRobotsVerdict.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct AgentReadinessCounts;
struct CrawlFacts;
struct ScanRecord;

struct AgentReadinessExport {
    struct Counts {
        std::int64_t critical = 0;
        std::int64_t warning = 0;
        std::int64_t info = 0;
        // High findings count here only: there is no key of their own.
        std::int64_t total = 0;
        std::map<std::string, std::int64_t> byCode;

        bool operator==(const Counts&) const = default;
        Json toJSON() const;
    };

    struct ClassRow {
        AgentClass agentClass = AgentClass::other;
        std::int64_t allowed = 0;
        std::int64_t disallowedEverything = 0;
        std::int64_t partlyDisallowed = 0;
        std::int64_t unknown = 0;
        std::int64_t noRobotsTxtToken = 0;

        bool operator==(const ClassRow&) const = default;
        Json toJSON() const;
    };

    struct Agent {
        std::string id;
        std::string name;
        std::string operatorName;
        AgentClass agentClass = AgentClass::other;
        std::optional<std::string> robotsToken; // the first one
        RobotsTxtCompliance robotsTxtCompliance = RobotsTxtCompliance::notDocumented;
        bool sendsRequests = false;
        AgentReadinessReport::Access access = AgentReadinessReport::Access::unknown;
        // The seven verdict fields; absent without a verdict.
        std::optional<bool> allowedStartURL;
        std::optional<bool> disallowedEverything;
        std::optional<std::string> rule; // as a robots.txt line
        std::optional<std::int64_t> line;
        std::optional<std::string> userAgentGroup;
        std::optional<AgentGroupMatch> groupMatch;
        std::optional<bool> exact;
        std::optional<std::string> robotsNote;
        std::string sourceURL;

        bool operator==(const Agent&) const = default;
        Json toJSON() const;
    };

    struct Signal {
        struct Entry {
            std::string key;
            std::string value;
            bool defined = false;

            bool operator==(const Entry&) const = default;
            Json toJSON() const;
        };

        std::int64_t line = 0;
        std::string text;
        std::vector<std::string> userAgents;
        std::vector<Entry> entries;
        std::vector<std::string> unparsed;

        bool operator==(const Signal&) const = default;
        Json toJSON() const;
    };

    std::string registryDate;
    std::string startURL;
    std::string robotsTxt; // the robots.txt URL of the start URL's origin
    RobotsTxtFact::Outcome robotsTxtOutcome = RobotsTxtFact::Outcome::unavailable;
    std::optional<Counts> counts;
    std::vector<ClassRow> classes; // classes without agents left out
    std::vector<Agent> agents;
    std::vector<Signal> contentSignals;
    bool trainingSignalGroup = false;
    std::optional<bool> cloudflareManaged;
    std::vector<std::string> unlistedUserAgents;

    static AgentReadinessExport make(const AgentReadinessReport& report,
                                     const std::optional<AgentReadinessCounts>& counts);
    // The view of a stored scan: the report for its start URL from the crawl
    // facts, and the counts from its summary (absent without one). Nothing
    // when the start URL does not parse or the facts hold no robots.txt fact
    // for its origin.
    static std::optional<AgentReadinessExport> make(const ScanRecord& scan,
                                                    const CrawlFacts& facts);

    bool operator==(const AgentReadinessExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
