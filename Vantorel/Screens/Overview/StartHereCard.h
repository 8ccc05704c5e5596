#pragma once

// The card that presents the first issue to fix: the finding's severity, its
// code's title, where it was found, the catalog's explanation and remedy,
// and one button. The overview and the onboarding's results step show it;
// each hands in its own button title and action.

#include <Vantorel/Kit/RoundedPanel.h>
#include <VantorelCore/Findings/Finding.h>

#include <QString>
#include <cstdint>
#include <functional>

class QPushButton;

namespace vantorel {

class StartHereCard : public RoundedPanel {
    Q_OBJECT

public:
    // `sameIssueCount`: the number of the scan's pages with the finding's code.
    StartHereCard(const Finding& finding, std::int64_t sameIssueCount, const QString& actionTitle,
                  std::function<void()> action, QWidget* parent = nullptr);

    QPushButton* actionButton() const { return m_button; }

private:
    QPushButton* m_button;
};

} // namespace vantorel
