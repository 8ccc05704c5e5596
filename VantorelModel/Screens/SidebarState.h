#pragma once

// The sidebar's rules: one website row's subtitle, trailing indicator and
// context menu, the deletion dialog's texts, and the MCP indicator in the
// bottom bar. Pure.

#include <VantorelMCP/Setup/MCPServerPhase.h>
#include <VantorelModel/App/WebsiteName.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

class AppModel;
class LocaleServices;

struct ProjectRowState {
    static constexpr const char* scanningText = "Scanning\u2026";
    static constexpr const char* noScansText = "No scans yet";
    // Before the date of a scan the history screen showed in place of a newer one.
    static constexpr const char* olderScanText = "Older scan \u00b7 ";

    enum class Indicator { none, spinner, criticalBadge };

    std::string name;
    std::string subtitle;
    Indicator indicator = Indicator::none;
    // The critical count, grouped, and what assistive technologies read.
    std::string badgeText;
    std::string badgeAccessibleName;
    // The context menu's "Rescan": only without a running scan.
    bool isRescanEnabled = true;
    // The whole start address, which the name may shorten.
    std::string toolTip;
    // When a relative date in the subtitle next reads otherwise.
    std::optional<Date> subtitleChangesAt;
    // The name in the parts the row shortens it by (ShortenedWebsiteName).
    WebsiteNameParts nameParts;

    bool operator==(const ProjectRowState&) const = default;

    // The latest completed scans before the shown one whose critical counts
    // the shown scan may not lower, because it did not look again at what
    // they read.
    struct EarlierScans {
        // The latest that read a page: a shown scan that read none (the site
        // did not answer, or withheld its pages) checked none of its issues.
        std::optional<ScanRecord> readAPage;
        // The latest that read the whole site: a shown scan that read no
        // page, or stopped short (stopped, interrupted, at its page limit),
        // never read the pages it did not reach.
        std::optional<ScanRecord> readWholeSite;

        bool operator==(const EarlierScans&) const = default;
    };

    // Named as the project is; the model's overload names it as the list
    // does. The badge counts no fewer critical issues than the earlier scans
    // the shown one did not read again had. `olderScan`: the shown scan was
    // pinned in place of a newer one.
    static ProjectRowState make(const Project& project,
                                const std::optional<ScanRecord>& runningScan,
                                const std::optional<ScanRecord>& shownScan,
                                const EarlierScans& earlier, const LocaleServices& locale,
                                bool olderScan = false);
    static ProjectRowState make(const AppModel& model, const Project& project,
                                const LocaleServices& locale);
};

struct SidebarState {
    static constexpr const char* header = "Websites";
    static constexpr const char* newScanTitle = "New Scan";
    static constexpr const char* newScanSymbol = "plus";
    static constexpr const char* rescanTitle = "Rescan";
    static constexpr const char* openInBrowserTitle = "Open in Browser";
    static constexpr const char* deleteTitle = "Delete Website\u2026";
    static constexpr const char* deleteButton = "Delete Website and Its Scans";

    // "Delete <name>?", with the name the list shows; "website" stands in
    // when none is pending.
    static std::string deleteConfirmationTitle(const std::optional<Project>& pending,
                                               const std::vector<Project>& projects);
    // The consequence, naming the whole start address, so that of two
    // websites on one host the right one is deleted.
    static std::string deleteConfirmationMessage(const std::optional<Project>& pending);
};

struct MCPIndicatorState {
    bool isOn = false;
    std::string text;
    // The controller's status line, so a failure the label only calls "off" can be read.
    std::string toolTip;

    bool operator==(const MCPIndicatorState&) const = default;

    static MCPIndicatorState make(const MCPServerPhase& phase, std::string statusText);
};

} // namespace vantorel
