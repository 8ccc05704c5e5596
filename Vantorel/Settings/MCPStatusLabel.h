#pragma once

#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Observation/Signal.h>

#include <QLabel>
#include <QWidget>
#include <memory>

namespace vantorel {

// The server's state in one line: a symbol by phase and the controller's
// status text. Follows the controller.
class MCPStatusLabel : public QWidget {
    Q_OBJECT
public:
    explicit MCPStatusLabel(std::shared_ptr<MCPController> mcp, QWidget* parent = nullptr);

    void render();
    QString text() const;

private:
    std::shared_ptr<MCPController> m_mcp;
    QLabel* m_symbol;
    QLabel* m_text;
    Connection m_changed;
};

} // namespace vantorel
