#pragma once

// The export view of what one page tells AI-related crawlers through its
// robots meta tags and X-Robots-Tag headers: per agent of the page-directive
// table its noindex, nosnippet and nofollow and the directives that apply,
// the named statements no listed agent reads, and the page's Content-Signal
// header, parsed. It reports what the page declares and judges nothing.
// Every key is written; an absent value is null.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/PageFacts/RobotsStatement.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct AgentPageDirectivesExport {
    struct Agent {
        std::string id;
        bool noindex = false;
        bool nosnippet = false;
        bool nofollow = false;
        std::vector<std::string> rules; // each distinct directive once, as text
        std::string aiAnswers;
        std::string sourceURL;
        // False when the scan may have missed the agent's own meta tags.
        bool metaRecorded = true;

        bool operator==(const Agent&) const = default;
        Json toJSON() const;
    };

    struct Statement {
        RobotsDirectiveOrigin source = RobotsDirectiveOrigin::meta;
        std::string userAgent; // empty when the statement names none
        std::string value;

        bool operator==(const Statement&) const = default;
        Json toJSON() const;
    };

    struct Signal {
        enum class Status { present, absent, notRecorded };

        struct Entry {
            std::string key;
            std::string value;
            bool definedKey = false;

            bool operator==(const Entry&) const = default;
            Json toJSON() const;
        };

        Status status = Status::notRecorded;
        std::optional<std::string> value; // only when present
        std::vector<Entry> entries;
        std::vector<std::string> unparsed;

        bool operator==(const Signal&) const = default;
        Json toJSON() const;
    };

    std::vector<Agent> agents; // in table order
    std::vector<Statement> otherUserAgents;
    Signal contentSignal;

    static AgentPageDirectivesExport make(const PageSnapshot& page);

    bool operator==(const AgentPageDirectivesExport&) const = default;
    Json toJSON() const;
};

template <>
struct EnumTable<AgentPageDirectivesExport::Signal::Status> {
    using Status = AgentPageDirectivesExport::Signal::Status;
    static constexpr std::array entries{
        EnumEntry{Status::present, "present"},
        EnumEntry{Status::absent, "absent"},
        EnumEntry{Status::notRecorded, "not_recorded"},
    };
};

} // namespace vantorel
