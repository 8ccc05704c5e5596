#pragma once

// The first-run onboarding as a plain value: the step shown, the route
// picked, and what the user has done. Two routes, agent first or scan
// first, both end with one audit and the agent connection offered once.
// It only moves between steps; the screens act on them.

#include <optional>
#include <string>
#include <variant>

namespace vantorel {

struct OnboardingFlow {
    struct Step {
        struct Welcome {
            bool operator==(const Welcome&) const = default;
        };
        struct ConnectAgent {
            bool operator==(const ConnectAgent&) const = default;
        };
        struct AddWebsite {
            bool operator==(const AddWebsite&) const = default;
        };
        // The first scan runs.
        struct Audit {
            std::string scanID;
            bool operator==(const Audit&) const = default;
        };
        // The first scan has finished.
        struct Complete {
            std::string scanID;
            bool operator==(const Complete&) const = default;
        };
        struct Finished {
            bool operator==(const Finished&) const = default;
        };

        std::variant<Welcome, ConnectAgent, AddWebsite, Audit, Complete, Finished> value;

        bool operator==(const Step&) const = default;
    };

    enum class Path { agent, scan };

    Step step{Step::Welcome{}};
    std::optional<Path> path;
    bool hasSeenConnect = false;
    bool hasAudited = false;

    void choose(Path chosen);
    void continueAfterConnect();
    // Only from the connect step.
    void skipToFinished();
    void startAudit(std::string scanID);
    void completeAudit(std::string scanID);
    void showAddWebsite();
    // The connect step once, then finished.
    void continueAfterAudit();
    void finish();

    bool operator==(const OnboardingFlow&) const = default;
};

} // namespace vantorel
