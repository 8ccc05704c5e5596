#pragma once

// Why the MCP server stays off, in the sidebar above its MCP status, where
// the user looks first: the controller's note after settings that guard
// access could not be read, until the user turns the server on or opens
// Settings, where the note stays. Hidden otherwise.

#include <VantorelModel/MCP/MCPController.h>

#include <QLabel>

namespace vantorel {

class MCPSettingsLostNote : public QLabel {
    Q_OBJECT

public:
    // Without a controller it never shows.
    explicit MCPSettingsLostNote(MCPController* mcp, QWidget* parent = nullptr);

    void render();

private:
    MCPController* m_mcp;
    Connection m_changed;
};

} // namespace vantorel
