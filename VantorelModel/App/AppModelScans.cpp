// Scans from the model: starting, deleting, following progress and
// loading finished scans' results.

#include <VantorelCore/Site/SiteURL.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/App/UserMessages.h>

#include <future>
#include <set>

namespace vantorel {

AppModel::ScanOptions AppModel::defaultScanOptions() const {
    return ScanOptions{m_crawler->maxPages(),
                       m_crawler->renderJavaScript() && m_engine->supportsJavaScriptRendering(),
                       m_crawler->scope()};
}

void AppModel::startScan(const std::string& address, std::optional<ScanOptions> options,
                         std::function<void(std::optional<std::string>)> completion) {
    const auto finish = [completion](std::optional<std::string> scanID) {
        if (completion)
            completion(std::move(scanID));
    };
    setLastError(std::nullopt);
    std::optional<URL> url;
    try {
        url = SiteURL::parse(address);
    } catch (const SiteURL::ParseError& error) {
        setLastError(userMessage(error));
        finish(std::nullopt);
        return;
    }
    // Every option is set, so the engine's defaults fill only the rest.
    const ScanOptions chosen = options.value_or(defaultScanOptions());
    const ScanRequest request{*url, chosen.scope, chosen.maxPages, chosen.renderJavaScript};
    offMain([engine = m_engine, request] { return engine->start(request); },
            [finish](AppModel& self, Attempt<StartedScan> started) {
                if (started.error) {
                    self.setLastError(userMessage(started.error));
                    finish(std::nullopt);
                    return;
                }
                // A scan of the site that was already running counts as this start.
                const ScanRecord record = started.value->record;
                self.unpinScan(record.projectID);
                self.reloadProjects([weak = self.weak_from_this(), record, finish] {
                    auto model = weak.lock();
                    if (!model)
                        return;
                    model->setSelectedProjectID(record.projectID);
                    model->m_progress.insert_or_assign(
                        record.id, model->m_engine->progress(record.id).value_or(ScanProgress{}));
                    model->changed.notify(Property::progress);
                    model->updatePolling();
                    finish(record.id);
                });
            });
}

void AppModel::rescan(const Project& project, Done done) {
    std::optional<ScanOptions> options;
    if (const auto found = m_scansByProject.find(project.id);
        found != m_scansByProject.end() && !found->second.empty()) {
        const ScanRecord& newest = found->second.front();
        options = ScanOptions{newest.maxPages, newest.renderJavaScript, newest.scope};
    }
    startScan(project.startURL, options, [done](const std::optional<std::string>&) {
        if (done)
            done();
    });
}

void AppModel::deleteProject(const Project& project, Done done) {
    const std::optional<ScanRecord> running = runningScan(project.id);
    offMain(
        [engine = m_engine, projectID = project.id,
         runningID = running ? std::optional(running->id) : std::nullopt] {
            // The scan must not write into a website that is gone.
            if (runningID) {
                engine->cancel(*runningID);
                engine->waitForScan(*runningID);
            }
            engine->store().deleteProject(projectID);
            return true;
        },
        [projectID = project.id, done = std::move(done)](AppModel& self, Attempt<bool> deleted) {
            if (deleted.error) {
                self.setLastError(userMessage(deleted.error));
            } else if (const auto found = self.m_scansByProject.find(projectID);
                       found != self.m_scansByProject.end()) {
                for (const ScanRecord& scan : found->second)
                    self.removeContent(scan.id);
            }
            // Either way the lists show what the store now holds.
            self.reloadProjects(done);
        });
}

void AppModel::deleteScan(const ScanRecord& scan, Done done) {
    if (scan.status == ScanStatus::running) {
        if (done)
            done();
        return;
    }
    offMain(
        [engine = m_engine, scanID = scan.id] {
            engine->store().deleteScan(scanID);
            return true;
        },
        [scan, done = std::move(done)](AppModel& self, Attempt<bool> deleted) {
            if (deleted.error) {
                self.setLastError(userMessage(deleted.error));
            } else {
                self.removeContent(scan.id);
                if (const auto pinned = self.m_pinnedScanID.find(scan.projectID);
                    pinned != self.m_pinnedScanID.end() && pinned->second == scan.id)
                    self.unpinScan(scan.projectID);
            }
            self.reloadProjects(done);
        });
}

void AppModel::whenScanEnds(const std::string& scanID, Done done) {
    m_engine->whenScanEnds(scanID, [weak = weak_from_this(), main = m_services.main,
                                    done = std::move(done)]() mutable {
        main->post([weak, done = std::move(done)] {
            if (weak.lock() && done)
                done();
        });
    });
}

namespace {

std::set<std::string> listedRunning(const std::map<std::string, std::vector<ScanRecord>>& scans) {
    std::set<std::string> ids;
    for (const auto& [projectID, records] : scans)
        for (const ScanRecord& record : records)
            if (record.status == ScanStatus::running)
                ids.insert(record.id);
    return ids;
}

} // namespace

void AppModel::updatePolling() {
    if (!listedRunning(m_scansByProject).empty()) {
        if (!m_pollTask) {
            m_pollTask = std::make_shared<PollTask>();
            changed.notify(Property::pollTask);
            schedulePollPass(m_pollTask, std::chrono::milliseconds(0));
        }
        return;
    }
    if (m_pollTask) {
        m_pollTask->cancelled = true;
        m_pollTask.reset();
        changed.notify(Property::pollTask);
    }
    m_progress.clear();
    changed.notify(Property::progress);
}

void AppModel::schedulePollPass(std::shared_ptr<PollTask> task, std::chrono::milliseconds delay) {
    // The loop holds the model weakly: it ends with the model, or when cancelled.
    auto pass = [weak = weak_from_this(), task] {
        if (task->cancelled)
            return;
        auto self = weak.lock();
        if (!self)
            return;
        self->refreshProgress([weak, task] {
            if (task->cancelled)
                return;
            if (auto model = weak.lock())
                model->schedulePollPass(task, pollInterval);
        });
    };
    if (delay.count() == 0)
        m_services.main->post(std::move(pass));
    else
        m_services.main->postAfter(delay, std::move(pass));
}

void AppModel::refreshProgress(Done done) {
    // The engine answers these from its tables at once.
    const std::vector<std::string> running = m_engine->runningScanIDs();
    std::map<std::string, ScanProgress> progress;
    for (const std::string& scanID : running) {
        if (std::optional<ScanProgress> current = m_engine->progress(scanID))
            progress.emplace(scanID, std::move(*current));
    }
    setProgress(std::move(progress));

    const std::set<std::string> engineRunning(running.begin(), running.end());
    if (engineRunning == listedRunning(m_scansByProject)) {
        if (done)
            done();
        return;
    }
    // Scans ended, or started elsewhere (an agent's tool call). A scan
    // listed as running that the engine does not run was left behind by a
    // save that failed twice: it becomes interrupted, so it can be scanned
    // again without a restart.
    std::vector<std::pair<std::string, std::string>> stuck;
    for (const auto& [projectID, records] : m_scansByProject)
        for (const ScanRecord& record : records)
            if (record.status == ScanStatus::running && !engineRunning.contains(record.id))
                stuck.emplace_back(record.id, record.startURL);
    offMain(
        [engine = m_engine, stuck] {
            for (const auto& [scanID, startURL] : stuck) {
                try {
                    engine->markInterruptedIfStuck(scanID, startURL);
                } catch (...) {
                    // The row stays; the next pass tries again.
                }
            }
            return true;
        },
        [done = std::move(done)](AppModel& self, Attempt<bool>) { self.reloadProjects(done); });
}

std::shared_ptr<const ScanContent> AppModel::content(const std::string& scanID) const {
    const auto found = m_contents.find(scanID);
    return found == m_contents.end() ? nullptr : found->second;
}

void AppModel::loadContent(const std::string& scanID, Done done) {
    if (m_contents.contains(scanID)) {
        if (done)
            done();
        return;
    }
    offMain(
        [engine = m_engine, scanID]() -> std::shared_ptr<const ScanContent> {
            ScanStore& store = engine->store();
            const ScanRecord record = store.scan(scanID);
            // A running scan has no results yet; its progress shows instead.
            if (record.status == ScanStatus::running)
                return nullptr;
            auto content = std::make_shared<ScanContent>();
            // The pages decode on workers of their own while this thread
            // reads the findings, each read on a connection of its own.
            auto pages =
                std::async(std::launch::async, [&store, &scanID] { return store.pages(scanID); });
            // The store's views of the finished scan, kept at its save, are
            // asked for first, so the pages' reader need not work them out
            // again from the pages and every finding.
            content->facts = store.facts(scanID);
            content->indexability = *store.indexability(scanID);
            content->javaScriptDependency = record.javaScriptDependency;
            content->linkMetrics = PageLinkMetrics::byURL(*store.linkPlaces(scanID));
            content->indexingStatus = *store.indexingStatuses(scanID);
            StoredFindings findings = store.allStoredFindings(scanID);
            content->findings = std::move(findings.findings);
            content->evidenceTexts = std::move(findings.evidenceTexts);
            content->pages = pages.get();
            return content;
        },
        [scanID, done = std::move(done)](AppModel& self,
                                         Attempt<std::shared_ptr<const ScanContent>> loaded) {
            if (loaded.error)
                self.setLastError(userMessage(loaded.error));
            else if (*loaded.value)
                self.setContent(scanID, std::move(*loaded.value));
            if (done)
                done();
        });
}

} // namespace vantorel
