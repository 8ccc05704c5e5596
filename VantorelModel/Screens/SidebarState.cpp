/*
 * Derives what the website list, its deletion dialog and the MCP label display. For a row, the
 * overload taking the model gathers the running scan, the displayed scan and, when the displayed
 * one fell short, earlier scans to compare it with. It hands them to the overload that works on
 * plain values, then replaces the project's name with the one the list uses. That second overload
 * settles subtitle, indicator and badge, asking the locale to word dates and numbers.
 */
#include <VantorelCore/Text/Wording.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/App/WebsiteName.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/SidebarState.h>

#include <algorithm>

namespace vantorel {

namespace {

// It read no page, its start page led nowhere, or it stopped (by the user,
// the application's end or its page limit) before the pages it did not
// reach: it did not read the whole site again.
bool readLessThanTheSite(const ScanRecord& scan) {
    return !scan.readWholeSite();
}

// A missing scan or summary counts as 0, which leaves the maximum in make unchanged.
std::int64_t criticalOf(const std::optional<ScanRecord>& scan) {
    return scan && scan->summary ? scan->summary->critical : 0;
}

} // namespace

ProjectRowState ProjectRowState::make(const Project& project,
                                      const std::optional<ScanRecord>& runningScan,
                                      const std::optional<ScanRecord>& shownScan,
                                      const EarlierScans& earlier, const LocaleServices& locale,
                                      bool olderScan) {
    ProjectRowState row;
    row.name = project.name;
    row.nameParts = {.host = project.name};
    row.toolTip = project.startURL;
    row.isRescanEnabled = !runningScan;
    // A running scan outranks a finished one: the row gets neither date nor badge, and
    // subtitleChangesAt stays empty.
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
    // Without a summary the row keeps its date but has no badge, whatever the earlier scans
    // counted.
    if (!shownScan->summary)
        return row;
    // The count may only be raised from here. A stopped scan with 2 critical issues, after a
    // whole-site scan with 5, shows 5; one with 7 shows 7.
    std::int64_t critical = shownScan->summary->critical;
    if (shownScan->readNoPage())
        critical = std::max(critical, criticalOf(earlier.readAPage));
    if (readLessThanTheSite(*shownScan))
        critical = std::max(critical, criticalOf(earlier.readWholeSite));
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
    // Earlier scans are looked up only when make will use them: it returns before the badge while
    // a scan runs, and ignores them for a shown scan that read the whole site.
    EarlierScans earlier;
    if (!running && shown && shown->readNoPage())
        earlier.readAPage =
            model.previousScan(*shown, [](const ScanRecord& scan) { return !scan.readNoPage(); });
    if (!running && shown && readLessThanTheSite(*shown))
        earlier.readWholeSite =
            model.previousScan(*shown, [](const ScanRecord& scan) { return scan.readWholeSite(); });
    // Pinned from the history screen while a newer finished scan is listed.
    bool olderScan = false;
    if (const auto scans = model.scansByProject().find(project.id);
        shown && model.pinnedScanID().contains(project.id) &&
        scans != model.scansByProject().end()) {
        // The first scan that isn't running counts as the newest, so this relies on the list being
        // ordered newest first.
        const auto newest =
            std::find_if(scans->second.begin(), scans->second.end(),
                         [](const ScanRecord& scan) { return scan.status != ScanStatus::running; });
        olderScan = newest != scans->second.end() && newest->id != shown->id;
    }
    ProjectRowState row = make(project, running, shown, earlier, locale, olderScan);
    // The other projects are needed here, so this replaces the plain project name that make put in
    // both fields.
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
    // Only the listening phase counts as on; every other phase reads "MCP off", with statusText
    // left to tell them apart.
    const bool on = std::holds_alternative<MCPServerPhase::Listening>(phase.value);
    return {on, on ? "MCP on" : "MCP off", std::move(statusText)};
}

} // namespace vantorel
