/*
 * Answers what the menu commands may do and carries them out, starting from the model's selected
 * website. The scan lookups build on selectedProject(), the enabled checks on those lookups, and
 * the actions look things up again, as the state may have changed since a menu was drawn.
 */
#include <VantorelModel/App/AppCommands.h>

#include <algorithm>

namespace vantorel {

// A selected ID that is no longer in the list counts as no selection. The result is a copy, which
// stays usable if the model's list is replaced.
std::optional<Project> AppCommands::selectedProject() const {
    const std::optional<std::string>& selected = m_model->selectedProjectID();
    if (!selected)
        return std::nullopt;
    const auto& projects = m_model->projects();
    const auto found = std::find_if(projects.begin(), projects.end(), [&](const Project& project) {
        return project.id == *selected;
    });
    return found == projects.end() ? std::nullopt : std::optional(*found);
}

std::optional<ScanRecord> AppCommands::runningScan() const {
    const std::optional<Project> project = selectedProject();
    return project ? m_model->runningScan(project->id) : std::nullopt;
}

std::optional<ScanRecord> AppCommands::displayedScan() const {
    const std::optional<Project> project = selectedProject();
    return project ? m_model->displayedScan(project->id) : std::nullopt;
}

bool AppCommands::isNewScanEnabled() const {
    return m_model->onboardingComplete();
}

// The website has to be tested too, because runningScan() is also empty when nothing is selected.
bool AppCommands::isRescanEnabled() const {
    return selectedProject() && !runningScan();
}

bool AppCommands::isStopScanEnabled() const {
    return runningScan().has_value();
}

// The displayed scan is usually a finished one even during a rescan, so export stays enabled then;
// during a website's first scan it is off.
bool AppCommands::isExportEnabled() const {
    const std::optional<ScanRecord> scan = displayedScan();
    return scan && scan->status != ScanStatus::running;
}

void AppCommands::newScan() {
    m_model->setShowingNewScan(true);
}

void AppCommands::rescan() {
    if (const std::optional<Project> project = selectedProject())
        m_model->rescan(*project);
}

void AppCommands::stopScan() {
    // A scan that has just finished answers false; nothing to tell.
    if (const std::optional<ScanRecord> scan = runningScan())
        m_model->engine().cancel(scan->id);
}

void AppCommands::exportScan(ExportFormat format) {
    // Only the enabled state keeps a running scan from being exported.
    if (const std::optional<ScanRecord> scan = displayedScan())
        m_model->exportScan(*scan, format);
}

void AppCommands::showSection(AppModel::Section section) {
    m_model->setSection(section);
}

} // namespace vantorel
