/*
 * Builds a flat, fixed-size button whose caption is escaped for display, while the stored text and
 * the accessible name keep it as written.
 */
#include <Vantorel/Kit/LinkButton.h>
#include <Vantorel/Kit/Theme.h>

namespace vantorel {

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : QPushButton(parent) {
    setFlat(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::applyButtonStyle(*this, Theme::ButtonStyle::link);
    setLinkText(text);
}

void LinkButton::setLinkText(const QString& text) {
    m_text = text;
    setText(Theme::escapedMnemonics(text));
    setAccessibleName(text);
}

} // namespace vantorel
