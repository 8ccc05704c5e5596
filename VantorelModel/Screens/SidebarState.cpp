#include <VantorelCore/Text/Wording.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/App/WebsiteName.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/SidebarState.h>

#include <algorithm>

namespace vantorel {

ProjectRowState ProjectRowState::make(const Project& project,
                                      const std::optional<ScanRecord>& runningScan,
                                      const std::optional<ScanRecord>& shownScan,
                                      const std::optional<ScanRecord>& earlierReached,
                                      const LocaleServices& locale, bool olderScan) {
    ProjectRowState row;
    row.name = project.name;
    row.nameParts = {.host = project.name};
    row.toolTip = project.startURL;
    row.isRescanEnabled = !runningScan;
    if (runningScan) {
        row.subtitle = scanningText;
        row.indicator = Indicator::spinner;
        return row;
    }
    if (!shownScan) {
        row.subtitle = noScansText;
        return row;
    }
    row.subtitle = (olderScan ? olderScanText : "") + locale.relativeDate(shownScan->startedAt);
    row.subtitleChangesAt = locale.relativeDateChange(shownScan->startedAt);
    if (!shownScan->summary)
        return row;
    std::int64_t critical = shownScan->summary->critical;
    if (shownScan->reachedNoPage() && earlierReached && earlierReached->summary)
        critical = std::max(critical, earlierReached->summary->critical);
    if (critical >= 1) {
        row.indicator = Indicator::criticalBadge;
        row.badgeText = locale.groupedInteger(critical);
        row.badgeAccessibleName =
            row.badgeText + " " +
            std::string(Text::pluralized(critical, "critical issue", "critical issues"));
    }
    return row;
}

ProjectRowState ProjectRowState::make(const AppModel& model, const Project& project,
                                      const LocaleServices& locale) {
    const std::optional<ScanRecord> shown = model.displayedScan(project.id);
    const std::optional<ScanRecord> running = model.runningScan(project.id);
    std::optional<ScanRecord> earlierReached;
    if (!running && shown && shown->reachedNoPage())
        earlierReached = model.previousScan(
            *shown, [](const ScanRecord& scan) { return !scan.reachedNoPage(); });
    // Pinned from the history screen while a newer finished scan is listed.
    bool olderScan = false;
    if (const auto scans = model.scansByProject().find(project.id);
        shown && model.pinnedScanID().contains(project.id) &&
        scans != model.scansByProject().end()) {
        const auto newest =
            std::find_if(scans->second.begin(), scans->second.end(),
                         [](const ScanRecord& scan) { return scan.status != ScanStatus::running; });
        olderScan = newest != scans->second.end() && newest->id != shown->id;
    }
    ProjectRowState row = make(project, running, shown, earlierReached, locale, olderScan);
    row.nameParts = websiteNameParts(project, model.projects());
    row.name = row.nameParts.text();
    return row;
}

std::string SidebarState::deleteConfirmationTitle(const std::optional<Project>& pending,
                                                  const std::vector<Project>& projects) {
    return "Delete " + (pending ? websiteName(*pending, projects) : std::string("website")) + "?";
}

std::string SidebarState::deleteConfirmationMessage(const std::optional<Project>& pending) {
    return "All scans of " + (pending ? pending->startURL : std::string("this website")) +
           " are removed from this computer. This can't be undone.";
}

MCPIndicatorState MCPIndicatorState::make(const MCPServerPhase& phase, std::string statusText) {
    const bool on = std::holds_alternative<MCPServerPhase::Listening>(phase.value);
    return {on, on ? "MCP on" : "MCP off", std::move(statusText)};
}

} // namespace vantorel
