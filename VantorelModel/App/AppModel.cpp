// The model's state, its launch and the website lists.

#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/App/UserMessages.h>

#include <algorithm>
#include <set>

namespace vantorel {

// The model has to be owned by a shared_ptr: launch() continues through weak_from_this(), which is
// empty for an object owned in any other way, and the launch would then stop halfway without
// calling its callback.
std::shared_ptr<AppModel> AppModel::create(std::shared_ptr<ScanEngine> engine,
                                           std::shared_ptr<CrawlerSettings> crawler,
                                           std::shared_ptr<UpdateChannel> updates,
                                           Services services) {
    return std::shared_ptr<AppModel>(new AppModel(std::move(engine), std::move(crawler),
                                                  std::move(updates), std::move(services)));
}

// The onboarding flag is read through m_services because the parameter has been moved from by
// then. Members are initialised in the order of their declaration, so m_services must be declared
// before m_onboardingComplete. A flag that was never stored counts as not complete.
AppModel::AppModel(std::shared_ptr<ScanEngine> engine, std::shared_ptr<CrawlerSettings> crawler,
                   std::shared_ptr<UpdateChannel> updates, Services services)
    : m_engine(std::move(engine))
    , m_crawler(std::move(crawler))
    , m_updates(std::move(updates))
    , m_services(std::move(services))
    , m_onboardingComplete(m_services.settings->boolValue(onboardingCompleteKey).value_or(false)) {}

SettingsStore::Kinds AppModel::settingKinds() {
    return {{onboardingCompleteKey, SettingsStore::Kind::boolean},
            {exportFolderKey, SettingsStore::Kind::text}};
}

AppModel::~AppModel() {
    if (m_pollTask)
        m_pollTask->cancelled = true;
    // The application ends with the model: nothing new starts from here on
    // and the running scans are asked to stop; then agents are let go, the
    // calls in flight answered and every request worker done; then the
    // running scans are saved, whoever else still holds the engine.
    if (m_engine)
        m_engine->beginEnd();
    if (m_mcp)
        m_mcp->end();
    m_mcp.reset();
    if (m_engine)
        m_engine->endScans();
}

// T is deduced from the field and from the value, so both must have exactly the same type. That is
// why an emptied filter is passed as std::optional<IssueCode>() and not as std::nullopt.
template <typename T>
void AppModel::update(T& field, T value, Property property) {
    assignNotifying(field, std::move(value), changed, property);
}

// --- Observed state -------------------------------------------------------------

void AppModel::setLastError(std::optional<std::string> message) {
    update(m_lastError, std::move(message), Property::lastError);
}

void AppModel::setSelectedProjectID(std::optional<std::string> projectID) {
    // An issue filter narrows the findings of the website it was chosen on;
    // carried to another website it would hide findings its counts still show.
    const bool leaves = m_selectedProjectID && m_selectedProjectID != projectID;
    // The comparison is made before this line because the assignment replaces the old ID and moves
    // the new one away. Going from A to B or from A to nothing clears the filter; choosing A
    // again, or a first website, keeps it.
    update(m_selectedProjectID, std::move(projectID), Property::selectedProjectID);
    if (leaves)
        setIssueCodeFilter(std::nullopt);
}

void AppModel::setSection(Section section) {
    update(m_section, section, Property::section);
}

// The ID is not checked against the website's scans here; displayedScan() passes over a pin that
// is not listed. Observers are told even when the same scan is pinned again.
void AppModel::pinScan(const std::string& projectID, const std::string& scanID) {
    m_pinnedScanID.insert_or_assign(projectID, scanID);
    changed.notify(Property::pinnedScanID);
}

void AppModel::unpinScan(const std::string& projectID) {
    if (m_pinnedScanID.erase(projectID) > 0)
        changed.notify(Property::pinnedScanID);
}

void AppModel::setIssueScope(IssueScope scope) {
    update(m_issueScope, scope, Property::issueScope);
    // Runs after the scope has changed and tests the filter against the new one. A filter whose
    // category the scope leaves out would show an empty list, so it is dropped.
    if (m_issueCodeFilter && !m_issueScope.includes(descriptor(*m_issueCodeFilter).category))
        update(m_issueCodeFilter, std::optional<IssueCode>(), Property::issueCodeFilter);
}

void AppModel::setIssueCodeFilter(std::optional<IssueCode> code) {
    // The filter is set before the scope because setIssueScope() checks whichever filter is
    // current. The other way round it would test the old code and could clear it in between.
    // Removing a filter leaves the scope as it is.
    update(m_issueCodeFilter, code, Property::issueCodeFilter);
    if (code)
        setIssueScope(m_issueScope.revealing(*code));
}

void AppModel::setShowingNewScan(bool showing) {
    update(m_isShowingNewScan, showing, Property::isShowingNewScan);
}

void AppModel::setOnboardingComplete(bool complete) {
    // Stored before observers are told, so one that reads the setting in response finds the new
    // value.
    m_services.settings->setBool(onboardingCompleteKey, complete);
    update(m_onboardingComplete, complete, Property::onboardingComplete);
}

void AppModel::setProjects(std::vector<Project> projects) {
    update(m_projects, std::move(projects), Property::projects);
}

void AppModel::setScansByProject(std::map<std::string, std::vector<ScanRecord>> scans) {
    update(m_scansByProject, std::move(scans), Property::scansByProject);
}

void AppModel::setProgress(std::map<std::string, ScanProgress> progress) {
    update(m_progress, std::move(progress), Property::progress);
}

void AppModel::setContent(const std::string& scanID, std::shared_ptr<const ScanContent> content) {
    // Always told: a result that reads the same may still be a new load.
    m_contents.insert_or_assign(scanID, std::move(content));
    changed.notify(Property::contents);
}

void AppModel::removeContent(const std::string& scanID) {
    if (m_contents.erase(scanID) > 0)
        changed.notify(Property::contents);
}

// --- Launch and lists -------------------------------------------------------------

void AppModel::launch(Done done) {
    // The background work holds the engine itself and not the model. Interrupted scans are marked
    // before the lists are read, so the lists show them as marked.
    offMain(
        [engine = m_engine] {
            engine->markInterruptedScans();
            return true;
        },
        [done = std::move(done)](AppModel& self, Attempt<bool> marked) {
            // A failure here is told, and the launch goes on.
            if (marked.error)
                self.setLastError(std::string(interruptedScansFailedText));
            // The callback holds the model weakly so that a pending reload does not keep it alive.
            // If the model is gone by then, `done` is never called.
            self.reloadProjects([weak = self.weak_from_this(), done] {
                auto model = weak.lock();
                if (!model)
                    return;
                // After a good read with no websites listed before, reloadProjects() has already
                // selected the first one. When the scans could not be read it selects nothing, and
                // this line does it.
                if (!model->m_selectedProjectID && !model->m_projects.empty())
                    model->setSelectedProjectID(model->m_projects.front().id);
                // A user who already has websites never sees onboarding again.
                if (!model->m_projects.empty() && !model->m_onboardingComplete)
                    model->setOnboardingComplete(true);
                // Comes after the onboarding flag is settled, as MCPServerDefaults::isEnabled
                // depends on that flag when no choice was stored.
                if (model->m_mcp && model->m_mcp->isEnabled())
                    model->m_mcp->start();
                if (done)
                    done();
            });
        });
}

// Reads websites and scans away from the model and applies them in one go. There are two levels of
// failure: if the websites cannot be read, both lists stay as they were; if only the scans fail,
// the new websites are shown with the old scans.
void AppModel::reloadProjects(Done done) {
    struct Lists {
        std::vector<Project> projects;
        std::map<std::string, std::vector<ScanRecord>> scans;
        // The first failed scan read; the projects were read then.
        std::exception_ptr scansError;
    };
    offMain(
        [engine = m_engine] {
            Lists lists;
            lists.projects = engine->store().projects();
            // Caught here so that the websites already read still get through; an exception
            // leaving this function would arrive as read.error without them. When the second of
            // three websites fails, the scans of the first are discarded as well.
            try {
                for (const Project& project : lists.projects)
                    lists.scans[project.id] =
                        engine->store().scans(project.id, std::nullopt, scansPerWebsite);
            } catch (...) {
                lists.scansError = std::current_exception();
            }
            return lists;
        },
        [done = std::move(done)](AppModel& self, Attempt<Lists> read) {
            if (read.error) {
                self.setLastError(userMessage(read.error));
            } else {
                // Has to be gathered before setProjects() replaces the list, or no website could
                // be told apart as new.
                std::set<std::string> listedBefore;
                for (const Project& project : self.m_projects)
                    listedBefore.insert(project.id);
                self.setProjects(std::move(read.value->projects));
                if (read.value->scansError) {
                    // The websites are new, their scans as before until the next reload.
                    self.setLastError(userMessage(read.value->scansError));
                } else {
                    // Set before the selection moves, so that an observer of the selection already
                    // finds the scans of the newly selected website.
                    self.setScansByProject(std::move(read.value->scans));
                    const auto& projects = self.m_projects;
                    // A selected website that has vanished gives way to the first one listed. With
                    // A and B listed and B selected, a read that returns only A selects A; an
                    // empty read selects nothing.
                    if (self.m_selectedProjectID &&
                        std::none_of(projects.begin(), projects.end(), [&](const Project& project) {
                            return project.id == *self.m_selectedProjectID;
                        }))
                        self.setSelectedProjectID(
                            projects.empty() ? std::nullopt : std::optional(projects.front().id));
                    // A website that came without the sidebar (an agent's scan) is
                    // shown when nothing else is.
                    if (!self.m_selectedProjectID) {
                        // Only a website that was not listed before is picked, so an empty
                        // selection stays empty when a reload brings nothing new.
                        const auto added = std::find_if(
                            projects.begin(), projects.end(), [&](const Project& project) {
                                return !listedBefore.contains(project.id);
                            });
                        if (added != projects.end())
                            self.setSelectedProjectID(added->id);
                    }
                }
            }
            // Reached after failures too, so polling is brought up to date and the caller gets its
            // callback whatever the outcome.
            self.updatePolling();
            if (done)
                done();
        });
}

namespace {

// Returns the shared empty list for an unknown website, so callers can search without a special
// case and without copying. The reference lasts only until the scan map changes.
const std::vector<ScanRecord>& listed(const std::map<std::string, std::vector<ScanRecord>>& scans,
                                      const std::string& projectID) {
    static const std::vector<ScanRecord> none;
    const auto found = scans.find(projectID);
    return found == scans.end() ? none : found->second;
}

} // namespace

// Tries the pinned scan, then the first one that is not running, then the first of all. With a
// running C listed before finished B and A, the answer is B; a pin on A gives A; with C alone, C.
// A pin on a scan that is no longer listed is passed over, not removed.
std::optional<ScanRecord> AppModel::displayedScan(const std::string& projectID) const {
    const std::vector<ScanRecord>& scans = listed(m_scansByProject, projectID);
    if (const auto pinned = m_pinnedScanID.find(projectID); pinned != m_pinnedScanID.end()) {
        const auto found = std::find_if(scans.begin(), scans.end(), [&](const ScanRecord& scan) {
            return scan.id == pinned->second;
        });
        if (found != scans.end())
            return *found;
    }
    // A finished scan stays on screen while a newer one runs.
    const auto finished = std::find_if(scans.begin(), scans.end(), [](const ScanRecord& scan) {
        return scan.status != ScanStatus::running;
    });
    if (finished != scans.end())
        return *finished;
    if (!scans.empty())
        return scans.front();
    return std::nullopt;
}

std::optional<ScanRecord> AppModel::runningScan(const std::string& projectID) const {
    const std::vector<ScanRecord>& scans = listed(m_scansByProject, projectID);
    const auto found = std::find_if(scans.begin(), scans.end(), [](const ScanRecord& scan) {
        return scan.status == ScanStatus::running;
    });
    return found == scans.end() ? std::nullopt : std::optional(*found);
}

// Finds the latest completed scan that started before the given one. An empty `counts` accepts all
// candidates. The given scan rules itself out by its own start time, and so does any that started
// at the same moment.
std::optional<ScanRecord>
AppModel::previousScan(const ScanRecord& scan,
                       const std::function<bool(const ScanRecord&)>& counts) const {
    // Points into the model's own list to avoid copying each candidate, so `counts` must not
    // change the scans while it is being asked.
    const ScanRecord* previous = nullptr;
    for (const ScanRecord& candidate : listed(m_scansByProject, scan.projectID)) {
        if (candidate.status != ScanStatus::completed || candidate.startedAt >= scan.startedAt ||
            (counts && !counts(candidate)))
            continue;
        // On equal start times the one listed first wins.
        if (!previous || candidate.startedAt > previous->startedAt)
            previous = &candidate;
    }
    if (!previous)
        return std::nullopt;
    return *previous;
}

} // namespace vantorel
