#pragma once

// The MCP server's state in the sidebar's bottom bar: a dot and "MCP on"
// or "MCP off", the controller's status line as its tooltip. A click
// opens the settings window through the hook the application sets.

#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Screens/SidebarState.h>

#include <QToolButton>
#include <functional>

namespace vantorel {

class MCPStatusIndicator : public QToolButton {
    Q_OBJECT

public:
    // Without a controller the server reads as off.
    explicit MCPStatusIndicator(MCPController* mcp, QWidget* parent = nullptr);

    void setOpenSettings(std::function<void()> open) { m_openSettings = std::move(open); }
    const MCPIndicatorState& state() const { return m_state; }
    void render();

private:
    MCPController* m_mcp;
    MCPIndicatorState m_state;
    std::function<void()> m_openSettings;
    Connection m_changed;
};

} // namespace vantorel
