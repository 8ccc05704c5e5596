/*
 * Moves the onboarding value between steps, steered by two flags that only ever turn true. Agent
 * first goes connect, add website, audit, complete, finished; scan first goes add website, audit,
 * complete, connect, finished.
 */
#include <VantorelMCP/Setup/OnboardingFlow.h>

namespace vantorel {

void OnboardingFlow::choose(Path chosen) {
    path = chosen;
    if (chosen == Path::agent) {
        hasSeenConnect = true;
        step = {Step::ConnectAgent{}};
    } else {
        step = {Step::AddWebsite{}};
    }
}

// Reached before the audit on the agent route and after it on the scan route, so hasAudited
// decides whether a website is still to be added.
void OnboardingFlow::continueAfterConnect() {
    if (hasAudited)
        step = {Step::Finished{}};
    else
        step = {Step::AddWebsite{}};
}

void OnboardingFlow::skipToFinished() {
    if (std::holds_alternative<Step::ConnectAgent>(step.value))
        step = {Step::Finished{}};
}

void OnboardingFlow::startAudit(std::string scanID) {
    step = {Step::Audit{std::move(scanID)}};
}

void OnboardingFlow::completeAudit(std::string scanID) {
    hasAudited = true;
    step = {Step::Complete{std::move(scanID)}};
}

void OnboardingFlow::showAddWebsite() {
    step = {Step::AddWebsite{}};
}

void OnboardingFlow::continueAfterAudit() {
    if (!hasSeenConnect) {
        hasSeenConnect = true;
        step = {Step::ConnectAgent{}};
    } else {
        step = {Step::Finished{}};
    }
}

void OnboardingFlow::finish() {
    step = {Step::Finished{}};
}

} // namespace vantorel
