#pragma once

// The overview's last block: what the site's robots.txt asks of each class
// of documented AI agents, the robots.txt signals aimed at AI use, the
// agent-discovery files the site serves, and the agent-readiness finding
// counts with a button that opens them in the Issues screen.

#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Comparison/AgentReadinessCounts.h>
#include <VantorelModel/Screens/AgentReadinessSectionViewModel.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;

namespace vantorel {

class AgentReadinessSection : public QWidget {
    Q_OBJECT

public:
    AgentReadinessSection(const std::optional<AgentReadinessReport>& report,
                          const std::optional<AgentDiscoveryFacts>& discovery,
                          const AgentReadinessCounts& counts, const LocaleServices& locale,
                          const AgentReadinessSectionViewModel::Reach& reach,
                          std::function<void()> showFindings, QWidget* parent = nullptr);

    // Null when there are no agent-readiness findings.
    QPushButton* showFindingsButton() const { return m_button; }

private:
    QPushButton* m_button = nullptr;
};

} // namespace vantorel
