/*
 * Picks which of several texts a one-line label shows. New texts, a resize and a font change all
 * lead to choose, which measures with the same widthOf as the size hints.
 */
#include <Vantorel/Kit/FittingLabel.h>

#include <QEvent>
#include <QResizeEvent>

namespace vantorel {

FittingLabel::FittingLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittingLabel::setTexts(const QStringList& texts) {
    m_texts = texts;
    updateGeometry();
    choose();
}

int FittingLabel::widthOf(const QString& text) const {
    const QMargins margins = contentsMargins();
    return fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * margin();
}

QSize FittingLabel::sizeHint() const {
    const QSize base = QLabel::sizeHint();
    // Measured from the first text, not the one shown; otherwise a label that had switched to a
    // short text would never ask for its room back.
    return {m_texts.isEmpty() ? base.width() : widthOf(m_texts.first()), base.height()};
}

QSize FittingLabel::minimumSizeHint() const {
    const QSize base = QLabel::minimumSizeHint();
    return {m_texts.isEmpty() ? 0 : widthOf(m_texts.last()), base.height()};
}

void FittingLabel::choose() {
    // For widths 120, 80 and 40, a label 100 wide shows the second; one 30 wide falls back to the
    // last.
    QString chosen = m_texts.isEmpty() ? QString() : m_texts.last();
    for (const QString& text : m_texts) {
        if (widthOf(text) <= width()) {
            chosen = text;
            break;
        }
    }
    if (chosen != text())
        setText(chosen);
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    choose();
}

void FittingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        choose();
    }
}

} // namespace vantorel
