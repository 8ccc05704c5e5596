/*
 * Makes the small labels and lines from which the overview's blocks are put together. Each widget
 * goes to the parent given, which then owns it.
 */
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Overview/OverviewKit.h>

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

namespace vantorel::overview {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The format is set before the text because a QLabel otherwise guesses it, and site text such
    // as <b> would be taken as markup instead of being shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* selectableLabel(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QLabel* symbolLabel(std::string_view name, const QColor& colour, QWidget* parent) {
    auto* mark = new QLabel(parent);
    // The size comes from the font the label has at this moment, so a font set on it later does
    // not resize the symbol.
    const int size = QFontMetrics(mark->font()).height();
    const QColor drawn = colour.isValid() ? colour : Theme::primaryText(mark->palette());
    mark->setPixmap(Icons::pixmap(name, drawn, QSize(size, size), mark->devicePixelRatioF()));
    mark->setFixedSize(size, size);
    return mark;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the widget's foreground colour, so the text colour is what
    // dims it.
    Theme::setTertiaryText(*line);
    return line;
}

QString qText(std::string_view text) {
    // The length is passed because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vantorel::overview
