/*
 * Shows a configuration snippet in a framed label with a fixed-width font. The constructor sets
 * the look once; `setContent` then replaces the text and the accessible name together.
 */
#include <Vantorel/Settings/MCPConfigurationText.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <VantorelModel/Screens/MCPSetupPanelModel.h>

#include <QFontDatabase>
#include <QVBoxLayout>

namespace vantorel {

MCPConfigurationText::MCPConfigurationText(QWidget* parent)
    : QFrame(parent)
    , m_text(plainLabel({}, true, this)) {
    setObjectName("configurationText");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_text);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Slightly smaller than the system's fixed font: 10 points become 9.2.
    font.setPointSizeF(font.pointSizeF() * 0.92);
    m_text->setFont(font);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The selector matches the object name set above, so the box style applies to this frame and
    // not to the label inside it.
    setStyleSheet(
        "#configurationText { background: palette(alternate-base); border-radius: 6px; }");
}

void MCPConfigurationText::setContent(const std::string& text, bool hidesToken) {
    m_text->setText(qtText(text));
    setAccessibleName(qtText(MCPSetupPanelModel::configurationAccessibleName(hidesToken)));
}

} // namespace vantorel
