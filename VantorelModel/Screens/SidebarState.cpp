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
                                      const LocaleServices& locale) {
    ProjectRowState row;
    row.name = project.name;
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
    row.subtitle = locale.relativeDate(shownScan->startedAt);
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
    const auto shown = model.displayedScan(project.id);
    std::optional<ScanRecord> earlierReached;
    if (shown && shown->reachedNoPage()) {
        earlierReached = model.previousScan(*shown);
        while (earlierReached && earlierReached->reachedNoPage())
            earlierReached = model.previousScan(*earlierReached);
    }
    ProjectRowState row =
        make(project, model.runningScan(project.id), shown, earlierReached, locale);
    row.name = websiteName(project, model.projects());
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
