/*
 * Draws one line of text cut to the widget's width, while copying, the tooltip and the accessible
 * name use the full text. The cut is not stored: displayedText works it out from the current font
 * and width whenever it is painted or asked for. Changes to the text or font also tell the layout,
 * since the size hints are measured from them.
 */
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/QtClipboard.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <algorithm>

namespace vantorel {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Key presses go to the focused widget, so a click is what makes the copy shortcut work here;
    // Tab passes the label by.
    setFocusPolicy(Qt::ClickFocus);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : ElidedLabel(parent) {
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    // A tooltip guesses its format; converting makes it show the characters as written.
    setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString ElidedLabel::displayedText() const {
    // A shortener replaces the elide mode altogether and gets the width inside the contents
    // margins.
    if (m_shortener)
        return m_shortener(fontMetrics(), contentsRect().width());
    return fontMetrics().elidedText(m_text, m_elideMode, contentsRect().width());
}

void ElidedLabel::setShortener(Shortener shortener) {
    m_shortener = std::move(shortener);
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    m_elideMode = mode;
    update();
}

void ElidedLabel::setClipboard(std::shared_ptr<Clipboard> clipboard) {
    m_clipboard = std::move(clipboard);
}

void ElidedLabel::copy() {
    // Made on the first copy when none was set, then kept for later ones.
    if (!m_clipboard)
        m_clipboard = std::make_shared<QtClipboard>();
    m_clipboard->copy(m_text.toStdString());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    // Capped, so that a long URL never asks its window to be wider; the
    // label still takes whatever room the layout has.
    const int full = metrics.horizontalAdvance(m_text) + 1;
    // A text 100 pixels wide asks for 101, one 500 wide for 320, margins added to both.
    return {std::min(full, 320) + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    // A layout may squeeze the label down to a lone ellipsis.
    return {metrics.horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     displayedText());
}

void ElidedLabel::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ElidedLabel::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    // Without this, each closed menu would live on as a child until the label goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy"), this, &ElidedLabel::copy);
    // popup, not exec: no nested event loop while the screen keeps updating.
    menu->popup(event->globalPos());
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace vantorel
