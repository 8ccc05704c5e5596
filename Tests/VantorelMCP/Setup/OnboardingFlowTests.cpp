/*
 * Walks the onboarding steps along both routes and checks the step after each action. The flow
 * remembers whether the connect step was seen and an audit was done, and uses this to pick what
 * comes next, so either route passes through both once. Actions that don't fit the current step
 * leave it as it is.
 */
#include <VantorelMCP/Setup/OnboardingFlow.h>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace vantorel {
namespace {

using Step = OnboardingFlow::Step;
using Path = OnboardingFlow::Path;

// One action on the flow and the step it must lead to; the text only labels a failure.
struct Move {
    const char* action;
    std::function<void(OnboardingFlow&)> apply;
    Step expected;
};

// Applies the moves in order to the caller's flow, so each move starts where the last one ended
// and the caller can look at the final state. A wrong step is reported but doesn't stop the walk.
void walk(const char* route, const std::vector<Move>& moves, OnboardingFlow& flow) {
    for (const auto& move : moves) {
        SCOPED_TRACE(std::string(route) + ": " + move.action);
        move.apply(flow);
        EXPECT_EQ(flow.step, move.expected);
    }
}

TEST(OnboardingFlow, BothRoutesEndWithOneAuditAndOneConnect) {
    EXPECT_EQ(OnboardingFlow{},
              (OnboardingFlow{Step{Step::Welcome{}}, std::nullopt, false, false}));

    // Connecting comes first here, so the end of the audit leads straight to Finished.
    OnboardingFlow agentFirst;
    walk("agent first",
         {
             {"choose agent", [](auto& f) { f.choose(Path::agent); }, {Step::ConnectAgent{}}},
             {"continue", [](auto& f) { f.continueAfterConnect(); }, {Step::AddWebsite{}}},
             {"start", [](auto& f) { f.startAudit("s1"); }, {Step::Audit{"s1"}}},
             {"complete", [](auto& f) { f.completeAudit("s1"); }, {Step::Complete{"s1"}}},
             {"continue", [](auto& f) { f.continueAfterAudit(); }, {Step::Finished{}}},
         },
         agentFirst);
    EXPECT_EQ(agentFirst.path, Path::agent);

    // Here the audit comes first, so continuing from it leads to ConnectAgent. Continuing from
    // there finishes, since an audit has been done.
    OnboardingFlow scanFirst;
    walk("scan first",
         {
             {"choose scan", [](auto& f) { f.choose(Path::scan); }, {Step::AddWebsite{}}},
             {"skip here does nothing", [](auto& f) { f.skipToFinished(); }, {Step::AddWebsite{}}},
             {"start", [](auto& f) { f.startAudit("s2"); }, {Step::Audit{"s2"}}},
             {"complete", [](auto& f) { f.completeAudit("s2"); }, {Step::Complete{"s2"}}},
             {"continue", [](auto& f) { f.continueAfterAudit(); }, {Step::ConnectAgent{}}},
             {"continue", [](auto& f) { f.continueAfterConnect(); }, {Step::Finished{}}},
             {"connect only once", [](auto& f) { f.continueAfterAudit(); }, {Step::Finished{}}},
         },
         scanFirst);
    EXPECT_TRUE(scanFirst.hasSeenConnect && scanFirst.hasAudited);
}

// Skipping at Welcome changes nothing. A finished flow can still go back to add a website and be
// finished again.
TEST(OnboardingFlow, SkipOnlyFromTheConnectStep) {
    OnboardingFlow flow;
    walk("skip",
         {
             {"skip at welcome", [](auto& f) { f.skipToFinished(); }, {Step::Welcome{}}},
             {"choose agent", [](auto& f) { f.choose(Path::agent); }, {Step::ConnectAgent{}}},
             {"skip", [](auto& f) { f.skipToFinished(); }, {Step::Finished{}}},
             {"back to a website", [](auto& f) { f.showAddWebsite(); }, {Step::AddWebsite{}}},
             {"finish", [](auto& f) { f.finish(); }, {Step::Finished{}}},
         },
         flow);
    // The id is part of the step, and two kinds of step with the same id still differ.
    EXPECT_NE((Step{Step::Audit{"a"}}), (Step{Step::Audit{"b"}}));
    EXPECT_NE((Step{Step::Audit{"a"}}), (Step{Step::Complete{"a"}}));
}

} // namespace
} // namespace vantorel
