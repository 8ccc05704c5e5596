#pragma once

// The main window's own rules: which page the window shows (the start-up
// spinner, onboarding or the main view), what the detail column shows,
// and when the model's message is raised as the window's alert. Pure.

#include <optional>
#include <string>

namespace vantorel {

struct MainWindowState {
    static constexpr const char* alertTitle = "Vantorel";
    static constexpr const char* alertButton = "OK";
    // The window's title while no website is shown.
    static constexpr const char* windowTitle = "Vantorel";

    static constexpr const char* noSelectionTitle = "No website selected";
    static constexpr const char* noSelectionSymbol = "globe";
    static constexpr const char* noSelectionMessage = "Add a website to run your first SEO audit.";
    static constexpr const char* newScanTitle = "New Scan\u2026";

    // The window's smallest content size and the size it opens at.
    static constexpr int minimumWindowWidth = 860;
    static constexpr int minimumWindowHeight = 560;
    static constexpr int defaultWindowWidth = 1180;
    static constexpr int defaultWindowHeight = 760;

    // The sidebar column's width bounds and its first width.
    static constexpr int sidebarMinimumWidth = 200;
    static constexpr int sidebarIdealWidth = 240;
    static constexpr int sidebarMaximumWidth = 340;

    enum class Page { spinner, onboarding, main };

    // Nothing before the launch has returned; then onboarding until it is complete.
    static Page page(bool launched, bool onboardingComplete);

    // The alert is up while a message is stored, except while the new-scan
    // sheet or onboarding shows it inline.
    static bool presentsAlert(const std::optional<std::string>& lastError, bool isShowingNewScan,
                              bool isShowingOnboarding);
};

} // namespace vantorel
