#pragma once

// The first-run onboarding without its widgets: the flow value and the
// address typed, which flow operation each button calls, the first audit
// (start, wait, reload, load, complete), what the completion step shows
// (the result or the failure) and the completion of onboarding itself
// (selection, section, the stored flag).
//
// Main thread only, like the model. Completions of the model's operations
// that arrive after this object is gone are dropped.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelMCP/Setup/OnboardingFlow.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Screens/TintedSymbol.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantorel {

class LocaleServices;

class OnboardingModel {
public:
    struct Tile {
        std::string_view title;
        std::int64_t value = 0;
        TintedSymbol symbol;
        bool operator==(const Tile&) const = default;
    };

    struct Result {
        // Complete, or stopped (by the user, or by a quit) with what it
        // found so far.
        std::string_view title;
        std::string pagesAnalyzed;
        std::array<Tile, 4> tiles;
        // The banner's summary, only when it reaches its threshold.
        std::optional<JavaScriptDependency> javaScriptDependency;
        // The finding to fix first, when the results are loaded and hold one.
        std::optional<Finding> startHere;
        std::int64_t sameIssueCount = 1;
        // In place of noIssuesText when the audit analysed no page (stopped
        // before the first): that it read nothing, in the overview's words.
        std::optional<std::string> nothingRead;
        bool operator==(const Result&) const = default;
    };

    struct Failure {
        std::string message;
        bool operator==(const Failure&) const = default;
    };

    using Completion = std::variant<Result, Failure>;

    // Calls back on the main thread once the scan has ended.
    using ScanWaiter = std::function<void(const std::string& scanID, std::function<void()> ended)>;

    static constexpr std::string_view failureFallback =
        "Vantorel could not analyze any page of this website. Check the address and try again.";
    static constexpr std::string_view noIssuesText = "No critical issues or warnings. Nice work.";
    static constexpr std::string_view completeTitle = "Your website audit is complete";
    static constexpr std::string_view stoppedTitle = "Your website audit was stopped";

    // Without a waiter, the model's `whenScanEnds`.
    explicit OnboardingModel(std::shared_ptr<AppModel> model, ScanWaiter waitForScan = {});

    const OnboardingFlow& flow() const { return m_flow; }
    const std::string& address() const { return m_address; }
    void setAddress(std::string address) { m_address = std::move(address); }
    // The options set in the address form, else the model's defaults now.
    AppModel::ScanOptions scanOptions() const;
    void setScanOptions(AppModel::ScanOptions options) { m_options = options; }

    // --- What the steps offer ---------------------------------------------------

    // "Start SEO Audit": disabled while the address is only spaces and tabs.
    bool canStartAudit() const;
    // "Connect an Agent Instead", until the connect step was chosen or entered.
    bool offersConnectInstead() const { return !m_flow.hasSeenConnect; }
    // "1,234 pages analyzed." in the locale's grouping.
    static std::string pagesAnalyzedText(std::int64_t pages, const LocaleServices& locale);
    // The completion step for the scan: the result, or the failure (also for
    // a site that gave no HTTP response, withheld its start page or led
    // nowhere from it, in the overview's words).
    Completion completion(const std::string& scanID, const LocaleServices& locale) const;

    // --- Buttons ------------------------------------------------------------

    void connectAgent() { m_flow.choose(OnboardingFlow::Path::agent); }
    void scanHere() { m_flow.choose(OnboardingFlow::Path::scan); }
    // The connect step's own two ends.
    void agentConnected() { m_flow.skipToFinished(); }
    void skipConnect() { m_flow.continueAfterConnect(); }
    // Either "Explore Issues"; the start-here card's also filters by its code.
    void exploreIssues(std::optional<IssueCode> code);
    void tryAgain() { m_flow.showAddWebsite(); }

    // --- The first audit ------------------------------------------------------

    // Starts a scan of the address as typed; on success the audit step
    // follows. Every call starts one (no in-flight guard); `done` runs after.
    void startFirstAudit(std::function<void()> done = {});
    // The audit step's task: the scan's end, the lists reloaded, the results
    // loaded, then the completion step. A later call (or a new audit step)
    // supersedes an earlier one.
    void waitForFirstAudit(const std::string& scanID, std::function<void()> done = {});
    // The progress panel's stop: the step stays, the wait ends with the scan.
    void stopFirstAudit(const std::string& scanID);

    // On entering the finished step: a website selected when none is, the
    // section by the issue filter, the flag stored. False (and nothing done)
    // on any other step.
    bool completeOnboarding();

private:
    std::shared_ptr<AppModel> m_model;
    ScanWaiter m_waitForScan;
    OnboardingFlow m_flow;
    std::string m_address;
    std::optional<AppModel::ScanOptions> m_options;
    std::int64_t m_waitGeneration = 0;
    // Held weakly by every completion, so that none outlives this object.
    std::shared_ptr<OnboardingModel*> m_self;
};

} // namespace vantorel
