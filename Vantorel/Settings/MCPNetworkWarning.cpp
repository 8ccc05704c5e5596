/*
 * Lays out a fixed warning: an orange shield symbol beside a text from `MCPSetupPanelModel`. It
 * holds no state, so whoever owns it decides when it is visible.
 */
#include <Vantorel/Settings/MCPNetworkWarning.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <Vantorel/Settings/SymbolIcon.h>
#include <VantorelModel/Screens/MCPSetupPanelModel.h>

#include <QHBoxLayout>

namespace vantorel {

MCPNetworkWarning::MCPNetworkWarning(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(this);
    setSymbol(*symbol, {"exclamationmark.shield.fill", TintedSymbol::Tint::orange}, 14);
    QLabel* text = plainLabel(qtText(MCPSetupPanelModel::networkWarning), true, this);
    makeCallout(*text);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    // The text takes all the spare width, while the symbol stays level with its first line.
    layout->addWidget(text, 1);
}

} // namespace vantorel
