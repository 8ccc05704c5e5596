/*
 * Drives the first audit from the typed address to the result screen and then hands over to the
 * main window. startFirstAudit() puts the new scan's ID into the flow, waitForFirstAudit() follows
 * that scan to its end and refreshes the model, and completion() then builds the result or failure
 * from what the model holds. exploreIssues() may leave an issue filter behind, which
 * completeOnboarding() reads to pick the opening section. Callbacks reach this object through a
 * weak handle, as it may be gone when they run.
 */
#include <VantorelCore/Text/Trim.h>
#include <VantorelModel/Screens/JavaScriptDependencyBannerViewModel.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/OnboardingModel.h>
#include <VantorelModel/Screens/OverviewViewModel.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <algorithm>

namespace vantorel {

namespace {

using Tint = TintedSymbol::Tint;

// Searches the selected project only, so a scan of another project counts as not found. The
// pointer refers to the model's own record; use it before the model reloads its scans.
const ScanRecord* findRecord(const AppModel& model, const std::string& scanID) {
    const auto& selected = model.selectedProjectID();
    if (!selected)
        return nullptr;
    const auto project = std::find_if(model.projects().begin(), model.projects().end(),
                                      [&](const Project& p) { return p.id == *selected; });
    if (project == model.projects().end())
        return nullptr;
    const auto scans = model.scansByProject().find(project->id);
    if (scans == model.scansByProject().end())
        return nullptr;
    for (const ScanRecord& scan : scans->second) {
        if (scan.id == scanID)
            return &scan;
    }
    return nullptr;
}

} // namespace

OnboardingModel::OnboardingModel(std::shared_ptr<AppModel> model, ScanWaiter waitForScan)
    : m_model(std::move(model))
    , m_waitForScan(std::move(waitForScan))
    , m_self(std::make_shared<OnboardingModel*>(this)) {
    // The default waiter captures the model and not this object, so it needs no check that the
    // onboarding still lives. It copies m_model because the parameter has been moved from.
    if (!m_waitForScan)
        m_waitForScan = [model = m_model](const std::string& scanID, std::function<void()> ended) {
            model->whenScanEnds(scanID, std::move(ended));
        };
}

AppModel::ScanOptions OnboardingModel::scanOptions() const {
    // While the user has set no options, the model's defaults are read afresh at each call.
    return m_options ? *m_options : m_model->defaultScanOptions();
}

std::string OnboardingModel::pagesAnalyzedText(std::int64_t pages, const LocaleServices& locale) {
    return locale.groupedCount(pages, "page", "pages") + " analyzed.";
}

bool OnboardingModel::canStartAudit() const {
    return !Text::trimSpacesAndTabs(m_address).empty();
}

OnboardingModel::Completion OnboardingModel::completion(const std::string& scanID,
                                                        const LocaleServices& locale) const {
    const ScanRecord* record = findRecord(*m_model, scanID);
    // A scan the application's end interrupted kept what it had, as a stopped one does.
    const bool stopped = record && (record->status == ScanStatus::cancelled ||
                                    record->status == ScanStatus::interrupted);
    // A stopped scan counts as finished, but it still needs a summary to give a result. Without
    // one it ends as a failure, with the record's own error text if there is one.
    const bool finished = record && (record->status == ScanStatus::completed || stopped);
    if (!record || !record->summary || !finished) {
        if (record && record->error)
            return Failure{*record->error};
        return Failure{std::string(failureFallback)};
    }
    // Content may be absent. The result then still has its title, page count and tiles, but the
    // unread-site check is skipped and no starting issue is offered.
    const auto content = m_model->content(scanID);
    // A site that gave no HTTP response, withheld its start page or led
    // nowhere from it was not audited: its findings would only give advice
    // about what could not be read.
    if (content)
        if (const auto unread =
                OverviewViewModel::unreadSite(*record, content->facts, content->pages))
            return Failure{unread->message};
    const ScanSummary& summary = *record->summary;
    Result result;
    // A stopped audit shows what it found so far, and says that it is not all.
    result.title = stopped ? stoppedTitle : completeTitle;
    result.pagesAnalyzed = pagesAnalyzedText(summary.pagesAnalyzed, locale);
    result.tiles = {{
        {"Critical", summary.critical, {"xmark.octagon.fill", Tint::red}},
        {"High", summary.high, {"exclamationmark.circle.fill", Tint::pink}},
        {"Warnings", summary.warning, {"exclamationmark.triangle.fill", Tint::orange}},
        {"Info", summary.info, {"info.circle.fill", Tint::blue}},
    }};
    if (JavaScriptDependencyBannerViewModel::isShown(record->javaScriptDependency))
        result.javaScriptDependency = record->javaScriptDependency;
    // Uses the record alone, so this notice can appear even without loaded content.
    if (const auto lead = OverviewViewModel::noPageAnalyzed(*record))
        result.nothingRead = lead->message;
    if (content) {
        result.startHere = Finding::startHere(content->findings);
        // The count belongs to the chosen finding's code and is left at its default when there is
        // no such finding.
        if (result.startHere)
            result.sameIssueCount =
                StartHereCardViewModel::sameIssueCount(content->findings, result.startHere->code);
    }
    return result;
}

void OnboardingModel::exploreIssues(std::optional<IssueCode> code) {
    // Without a code, a filter already set in the model stays.
    if (code)
        m_model->setIssueCodeFilter(code);
    m_flow.continueAfterAudit();
}

void OnboardingModel::startFirstAudit(std::function<void()> done) {
    std::weak_ptr<OnboardingModel*> self = m_self;
    m_model->startScan(m_address, scanOptions(),
                       [self, done = std::move(done)](std::optional<std::string> scanID) {
                           // The flow advances only if a scan was really started; with no ID it
                           // stays at its step. `done` runs in both cases, even when this object
                           // is gone, so it must not rely on the onboarding.
                           if (auto alive = self.lock(); alive && scanID)
                               (*alive)->m_flow.startAudit(*scanID);
                           if (done)
                               done();
                       });
}

void OnboardingModel::waitForFirstAudit(const std::string& scanID, std::function<void()> done) {
    // Each wait takes the next number, and its callbacks compare theirs with the latest. If this
    // wait took 4 and another then took 5, the older one stops at its next stage without running
    // `done`.
    const std::int64_t generation = ++m_waitGeneration;
    std::weak_ptr<OnboardingModel*> self = m_self;
    // Each stage goes on only while this object lives and no later wait began.
    auto current = [self, generation]() -> OnboardingModel* {
        auto alive = self.lock();
        return alive && (*alive)->m_waitGeneration == generation ? *alive : nullptr;
    };
    m_waitForScan(scanID, [current, scanID, done = std::move(done)]() mutable {
        OnboardingModel* onboarding = current();
        if (!onboarding)
            return;
        // The order matters: completion() looks up the record among the model's projects and scans
        // and then the content, so both are refreshed before completeAudit() moves the flow on.
        // `done` is moved from stage to stage, which is why the outer two lambdas are mutable.
        onboarding->m_model->reloadProjects([current, scanID, done = std::move(done)]() mutable {
            OnboardingModel* reloaded = current();
            if (!reloaded)
                return;
            reloaded->m_model->loadContent(scanID, [current, scanID, done = std::move(done)] {
                OnboardingModel* loaded = current();
                if (!loaded)
                    return;
                loaded->m_flow.completeAudit(scanID);
                if (done)
                    done();
            });
        });
    });
}

void OnboardingModel::stopFirstAudit(const std::string& scanID) {
    // Only asks the engine to cancel. The flow doesn't move here; the wait already running sees
    // the scan end and completes the step.
    m_model->engine().cancel(scanID);
}

bool OnboardingModel::completeOnboarding() {
    // Before the last step nothing is changed, and false tells the caller so.
    if (!std::holds_alternative<OnboardingFlow::Step::Finished>(m_flow.step.value))
        return false;
    // An existing selection is kept; otherwise the first project is taken, so the main view opens
    // on a website if there is one.
    if (!m_model->selectedProjectID() && !m_model->projects().empty())
        m_model->setSelectedProjectID(m_model->projects().front().id);
    const AppModel::Section section =
        m_model->issueCodeFilter() ? AppModel::Section::issues : AppModel::Section::overview;
    if (m_model->section() != section)
        m_model->setSection(section);
    // Set last, so that the selection and section are in place when the window may leave
    // onboarding.
    m_model->setOnboardingComplete(true);
    return true;
}

} // namespace vantorel
