#pragma once

#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/MCPProblemRow.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <optional>

namespace vantorel {

// The fix offered for the server's current problem, or nothing (hidden).
// Follows the controller.
class MCPProblemActions : public QWidget {
    Q_OBJECT
public:
    explicit MCPProblemActions(std::shared_ptr<MCPController> mcp, QWidget* parent = nullptr);

    void render();
    // Only the fix, where the status beside it already says what is wrong.
    void setShowsMessage(bool shows);
    QPushButton* button() const { return m_button; }
    QString message() const { return m_message->text(); }

private:
    std::shared_ptr<MCPController> m_mcp;
    std::optional<MCPProblemRow> m_row;
    bool m_showsMessage = true;
    QLabel* m_symbol;
    QLabel* m_message;
    QPushButton* m_button;
    Connection m_changed;
};

} // namespace vantorel
