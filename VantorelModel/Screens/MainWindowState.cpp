/*
 * Decides from plain flags which page the window shows and whether a stored message becomes an
 * alert; an unfinished launch outranks the onboarding flag.
 */
#include <VantorelModel/Screens/MainWindowState.h>

namespace vantorel {

MainWindowState::Page MainWindowState::page(bool launched, bool onboardingComplete) {
    if (!launched)
        return Page::spinner;
    return onboardingComplete ? Page::main : Page::onboarding;
}

bool MainWindowState::presentsAlert(const std::optional<std::string>& lastError,
                                    bool isShowingNewScan, bool isShowingOnboarding) {
    return lastError && !isShowingNewScan && !isShowingOnboarding;
}

} // namespace vantorel
