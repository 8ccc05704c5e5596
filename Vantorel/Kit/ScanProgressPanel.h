#pragma once

// The live progress of a running scan: a spinner and the phase, the page
// counts, what the issue count waits for, the URL being fetched, and a
// "Stop Scan" button when the caller can stop the scan. Counts only: no
// percentage, bar or time estimate.

#include <Vantorel/Kit/RoundedPanel.h>
#include <VantorelEngine/Engine/ScanProgress.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vantorel {

class BusySpinner;
class ElidedLabel;

class ScanProgressPanel : public RoundedPanel {
    Q_OBJECT

public:
    ScanProgressPanel(LocaleServices locale, std::optional<ScanProgress> progress = std::nullopt,
                      std::function<void()> onCancel = {}, QWidget* parent = nullptr);

    void setProgress(std::optional<ScanProgress> progress);
    // Without one, the panel has no button.
    void setOnCancel(std::function<void()> onCancel);

    // The phase title: "Crawling…", "Analyzing pages…", "Saving results…".
    static QString title(const std::optional<ScanProgress>& progress);
    // The right cell of "Issues found".
    static QString issuesText(const std::optional<ScanProgress>& progress);

private:
    void render();

    LocaleServices m_locale;
    std::optional<ScanProgress> m_progress;
    std::function<void()> m_onCancel;
    BusySpinner* m_spinner;
    QLabel* m_title;
    QPushButton* m_stop;
    QLabel* m_discovered;
    QLabel* m_fetched;
    QLabel* m_issues;
    ElidedLabel* m_url;
};

} // namespace vantorel
