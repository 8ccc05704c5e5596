#pragma once

// What the detail column of one website shows, decided from the model's
// lists each time it is drawn: the main part (no scans, the first scan
// running, or a result screen of the shown scan), the progress banner of
// a scan running beside a shown older one, the toolbar's states and the
// window title. Pure; the widgets lay it out.

#include <VantorelEngine/Engine/ScanProgress.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace vantorel {

class LocaleServices;

struct ProjectDetailState {
    static constexpr const char* noScansTitle = "No scans yet";
    static constexpr const char* noScansSymbol = "magnifyingglass";
    static constexpr const char* scanNowTitle = "Scan Now";
    static constexpr const char* firstResultsText =
        "The first results appear here when the scan finishes.";
    static constexpr const char* sectionPickerTitle = "Section";
    static constexpr const char* rescanTitle = "Rescan";
    static constexpr const char* rescanSymbol = "arrow.clockwise";
    static constexpr const char* stopScanTitle = "Stop Scan";
    static constexpr const char* stopScanSymbol = "stop.fill";
    static constexpr const char* stopScanToolTip = "Stop the scan and keep what it found so far";
    static constexpr const char* exportTitle = "Export";
    static constexpr const char* exportSymbol = "square.and.arrow.up";
    static constexpr const char* exportToolTip = "Export this scan as JSON or CSV";

    // A running scan and its last polled progress (none before the first poll).
    struct RunningScan {
        std::string scanID;
        std::optional<ScanProgress> progress;
        bool operator==(const RunningScan&) const = default;
    };

    // The website has no scan: the "No scans yet" empty state with "Scan Now".
    struct NoScans {
        std::string message;
        bool operator==(const NoScans&) const = default;
    };
    // Its only scan runs: the progress panel and the first-results line.
    struct FirstScanRunning {
        RunningScan scan;
        bool operator==(const FirstScanRunning&) const = default;
    };
    // A scan that is not running, whatever its end: the section's screen.
    struct Result {
        ScanRecord scan;
        AppModel::Section section = AppModel::Section::overview;
        bool operator==(const Result&) const = default;
    };

    using Main = std::variant<NoScans, FirstScanRunning, Result>;
    Main main;
    // A scan running beside another shown scan.
    std::optional<RunningScan> banner;
    // The scan "Stop Scan" stops; without one the toolbar offers "Rescan".
    std::optional<std::string> stopScanID;
    std::string rescanToolTip;
    // The scan the Export menu exports; the menu is disabled without one.
    std::optional<ScanRecord> exportScan;
    // Empty without a shown scan.
    std::string subtitle;
    // The name, then the subtitle after a dash when there is one.
    std::string windowTitle;

    bool operator==(const ProjectDetailState&) const = default;

    // The texts name the website by `project.name`.
    static ProjectDetailState make(const Project& project,
                                   const std::optional<ScanRecord>& runningScan,
                                   const std::optional<ScanRecord>& shownScan,
                                   const std::map<std::string, ScanProgress>& progress,
                                   AppModel::Section section, const LocaleServices& locale);
    // The same from the model's lists, with the name the sidebar shows.
    static ProjectDetailState make(const AppModel& model, const Project& project,
                                   const LocaleServices& locale);
};

// The status label and start time of a shown scan, as the subtitle reads.
std::string scanSubtitle(const ScanRecord& scan, const LocaleServices& locale);

} // namespace vantorel
