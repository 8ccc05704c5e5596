#pragma once

// The warning block shown when a site relies on JavaScript for content that
// matters to search engines: the share of rendered pages affected, the
// consequence, the most affected page groups and, when an action is given,
// "Show JavaScript Issues". It draws what it is given; whether to show it
// is JavaScriptDependencyBannerViewModel::isShown. The overview and the
// onboarding's results step show it.

#include <Vantorel/Kit/RoundedPanel.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>

#include <functional>

class QPushButton;

namespace vantorel {

class JavaScriptDependencyBanner : public RoundedPanel {
    Q_OBJECT

public:
    // Without `showIssues` there is no button.
    explicit JavaScriptDependencyBanner(const JavaScriptDependency& dependency,
                                        std::function<void()> showIssues = {},
                                        QWidget* parent = nullptr);

    // Null without an action.
    QPushButton* showIssuesButton() const { return m_button; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // Orange at 8 % with a 1-point line at 35 %, from the current palette.
    void applyColours();

    QPushButton* m_button = nullptr;
};

} // namespace vantorel
