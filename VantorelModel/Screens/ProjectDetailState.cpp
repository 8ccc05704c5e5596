/*
 * Builds everything the detail column of one website shows from its running scan, its shown scan
 * and the polled progress. The overload taking an AppModel looks these up by project id, swaps in
 * the sidebar's name and calls the other overload, which fills a fresh state and reads no model.
 * Nothing is kept between calls, so the result is only as current as the arguments.
 */
#include <VantorelModel/App/WebsiteName.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/ProjectDetailState.h>
#include <VantorelModel/Screens/ScreenTexts.h>

namespace vantorel {
namespace {

ProjectDetailState::RunningScan runningOf(const ScanRecord& scan,
                                          const std::map<std::string, ScanProgress>& progress) {
    // A scan with no entry in the map still counts as running; it just carries no progress yet.
    const auto found = progress.find(scan.id);
    return {scan.id, found == progress.end() ? std::nullopt : std::optional(found->second)};
}

} // namespace

std::string scanSubtitle(const ScanRecord& scan, const LocaleServices& locale) {
    // Both values are filled in at once, so a status text is never read as a placeholder.
    return statusText(scan) + " \u00B7 " + locale.dateTime(scan.startedAt);
}

ProjectDetailState ProjectDetailState::make(const Project& project,
                                            const std::optional<ScanRecord>& runningScan,
                                            const std::optional<ScanRecord>& shownScan,
                                            const std::map<std::string, ScanProgress>& progress,
                                            AppModel::Section section,
                                            const LocaleServices& locale) {
    ProjectDetailState state;
    // The missing scan is ruled out first, because both later branches read through the optional.
    if (!shownScan)
        state.main = NoScans{"Scan " + project.name + " to see its SEO issues."};
    else if (shownScan->status == ScanStatus::running)
        state.main = FirstScanRunning{runningOf(*shownScan, progress)};
    else
        state.main = Result{*shownScan, section};

    // With "b" running and "a" shown, the banner reports "b". With "b" as both there is no banner,
    // since the main part already covers that scan.
    if (runningScan && (!shownScan || shownScan->id != runningScan->id))
        state.banner = runningOf(*runningScan, progress);
    if (runningScan)
        state.stopScanID = runningScan->id;
    state.rescanToolTip = "Scan " + project.name + " again with the same settings";
    if (shownScan && shownScan->status != ScanStatus::running)
        state.exportScan = shownScan;

    state.windowTitle = project.name;
    if (shownScan) {
        // The subtitle has to be set before the window title, which appends it.
        state.subtitle = scanSubtitle(*shownScan, locale);
        state.windowTitle += " \u2014 " + state.subtitle;
    }
    return state;
}

ProjectDetailState ProjectDetailState::make(const AppModel& model, const Project& project,
                                            const LocaleServices& locale) {
    // Every text names the website as the sidebar does.
    Project named = project;
    // Only the copy's name changes. The lookups below go by id, which the copy shares with the
    // project.
    named.name = websiteName(project, model.projects());
    return make(named, model.runningScan(project.id), model.displayedScan(project.id),
                model.progress(), model.section(), locale);
}

} // namespace vantorel
