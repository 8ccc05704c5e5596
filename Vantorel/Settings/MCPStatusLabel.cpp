/*
 * Shows the controller's state as a symbol beside a line of text, drawn once at construction and
 * again whenever the controller publishes a change.
 */
#include <Vantorel/Settings/MCPStatusLabel.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <Vantorel/Settings/SymbolIcon.h>
#include <VantorelModel/Screens/MCPSetupPanelModel.h>

#include <QHBoxLayout>

namespace vantorel {

MCPStatusLabel::MCPStatusLabel(std::shared_ptr<MCPController> mcp, QWidget* parent)
    : QWidget(parent)
    , m_mcp(std::move(mcp))
    , m_symbol(new QLabel(this))
    , m_text(plainLabel({}, true, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 1, Qt::AlignVCenter);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_text->setObjectName("statusText");
    // Which property changed is ignored: symbol and text are read again together, so they describe
    // the same state.
    m_changed = m_mcp->changed.connect([this](MCPController::Property) { render(); });
    render();
}

void MCPStatusLabel::render() {
    setSymbol(*m_symbol, MCPSetupPanelModel::statusSymbol(m_mcp->state()), 14);
    m_text->setText(qtText(m_mcp->statusText()));
    // Repeats the visible text for assistive tools, so it must be set after the label's text.
    setAccessibleName(m_text->text());
}

QString MCPStatusLabel::text() const {
    return m_text->text();
}

} // namespace vantorel
