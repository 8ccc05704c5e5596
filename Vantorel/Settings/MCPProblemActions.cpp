/*
 * Shows the controller's current problem, if there is one, with a button that acts on it. Each
 * change of the controller runs `render`, which derives `m_row` afresh and shows or hides the
 * whole widget. A click performs the action of that stored row on the controller.
 */
#include <Vantorel/Settings/MCPProblemActions.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <Vantorel/Settings/SymbolIcon.h>

#include <QHBoxLayout>

namespace vantorel {

MCPProblemActions::MCPProblemActions(std::shared_ptr<MCPController> mcp, QWidget* parent)
    : QWidget(parent)
    , m_mcp(std::move(mcp))
    , m_symbol(new QLabel(this))
    , m_message(plainLabel({}, true, this))
    , m_button(new QPushButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_message, 1);
    layout->addWidget(m_button, 0, Qt::AlignTop | Qt::AlignLeft);
    m_message->setObjectName("problemMessage");
    m_button->setObjectName("problemButton");
    setSymbol(*m_symbol, {"exclamationmark.triangle", TintedSymbol::Tint::red}, 14);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // A copy: the action may change the controller, which re-renders.
        if (const std::optional<MCPProblemRow> row = m_row)
            row->perform(*m_mcp);
    });
    m_changed = m_mcp->changed.connect([this](MCPController::Property) { render(); });
    render();
}

void MCPProblemActions::setShowsMessage(bool shows) {
    m_showsMessage = shows;
    render();
}

// Without a row the widget hides itself and returns early; the old texts stay in the labels but
// are not seen. A row that has a message but is no error shows the text without the symbol, in the
// muted placeholder colour.
void MCPProblemActions::render() {
    m_row = MCPProblemRow::of(*m_mcp);
    setVisible(m_row.has_value());
    if (!m_row)
        return;
    m_symbol->setVisible(m_showsMessage && m_row->isError);
    m_message->setVisible(m_showsMessage && m_row->message.has_value());
    m_message->setText(m_row->message ? qtText(*m_row->message) : QString());
    // Starts from the parent's palette because the label's own still carries the colour of the
    // previous render.
    QPalette palette = m_message->parentWidget()->palette();
    palette.setColor(QPalette::WindowText, m_row->isError
                                               ? tintColor(TintedSymbol::Tint::red, palette)
                                               : palette.color(QPalette::PlaceholderText));
    m_message->setPalette(palette);
    m_button->setText(qtText(m_row->buttonTitle));
}

} // namespace vantorel
