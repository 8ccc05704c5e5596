/*
 * Shows the controller's note as plain, wrapped caption text, and hides the label whenever there
 * is no controller or no note.
 */
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/MCPSettingsLostNote.h>

namespace vantorel {

MCPSettingsLostNote::MCPSettingsLostNote(MCPController* mcp, QWidget* parent)
    : QLabel(parent)
    , m_mcp(mcp) {
    setObjectName(QStringLiteral("mcpSettingsLostNote"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(12, 8, 12, 0);
    setFont(Theme::font(Theme::TextStyle::caption));
    if (m_mcp)
        m_changed = m_mcp->changed.connect([this](MCPController::Property property) {
            if (property == MCPController::Property::settingsLostNote)
                render();
        });
    // The connection reports later changes only, so a note that exists already is picked up here.
    render();
}

void MCPSettingsLostNote::render() {
    const std::optional<std::string> note =
        m_mcp ? m_mcp->mainWindowSettingsLostNote() : std::nullopt;
    setText(note ? qtText(*note) : QString());
    // A hidden label takes no room in its parent's layout.
    setVisible(note.has_value());
}

} // namespace vantorel
