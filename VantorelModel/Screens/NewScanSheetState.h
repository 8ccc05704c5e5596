#pragma once

// The new-scan sheet's view state and rules: the typed address, the
// options once the user changed one (the settings' defaults until then),
// the in-flight flag that keeps one start per press, and what the start
// button and the section do. A sheet starts from a fresh value each time
// it is presented. Pure.

#include <VantorelModel/App/AppModel.h>

#include <optional>
#include <string>

namespace vantorel {

struct NewScanSheetState {
    static constexpr const char* title = "New Scan";
    static constexpr const char* cancelTitle = "Cancel";
    static constexpr const char* startTitle = "Start SEO Audit";
    static constexpr const char* errorSymbol = "exclamationmark.triangle";
    static constexpr int width = 500;

    std::string address;
    std::optional<AppModel::ScanOptions> options;
    bool isStarting = false;

    // The options the form shows and a start uses: the sheet's own once
    // set, else the defaults as they are now.
    AppModel::ScanOptions shownOptions(const AppModel::ScanOptions& defaults) const;
    // Only the button looks at the address; Return in the field starts anyway.
    bool isStartEnabled() const;
    // Marks a start in flight; false while one already is (the press does nothing).
    bool beginStart();

    // The section after a successful start: Overview, unless it already shows.
    static std::optional<AppModel::Section> sectionAfterStart(AppModel::Section current);
};

} // namespace vantorel
