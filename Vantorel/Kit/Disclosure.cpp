/*
 * Shows or hides a content widget from a checkable button, whose checked state is the one record
 * of being open. A click and setExpanded both end in the button's toggled signal, which runs apply
 * and then emits expandedChanged. Content set later takes on the state the button already has.
 */
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/Theme.h>

#include <QToolButton>
#include <QVBoxLayout>

namespace vantorel {

Disclosure::Disclosure(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_toggle(new QToolButton(this)) {
    m_toggle->setObjectName(QStringLiteral("disclosureToggle"));
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    // A title with an arrow, not a pressed button, when open; the padding
    // keeps the focus ring off the arrow and the text.
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 2px 4px; }"));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow);
    m_toggle->setText(Theme::escapedMnemonics(title));
    FocusRing::follow(m_toggle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_toggle, 0, Qt::AlignLeading);
    // Applied before the signal goes out, so listeners find the content already shown or hidden.
    connect(m_toggle, &QToolButton::toggled, this, [this](bool expanded) {
        apply(expanded);
        emit expandedChanged(expanded);
    });
    setContent(content);
}

void Disclosure::setContent(QWidget* content) {
    // Setting the same widget twice would otherwise delete it and keep a dangling pointer.
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        layout()->addWidget(m_content);
        m_content->setVisible(isExpanded());
    }
}

void Disclosure::setExpanded(bool expanded) {
    // Asking for the present state does nothing: toggled fires only on a change.
    m_toggle->setChecked(expanded);
}

bool Disclosure::isExpanded() const {
    return m_toggle->isChecked();
}

void Disclosure::apply(bool expanded) {
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_toggle->setArrowType(expanded ? Qt::DownArrow
                                    : (rightToLeft ? Qt::LeftArrow : Qt::RightArrow));
    if (m_content)
        m_content->setVisible(expanded);
    // A sheet with a fixed-size layout grows and shrinks with it.
    updateGeometry();
}

} // namespace vantorel
