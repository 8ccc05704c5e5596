#include <Vantorel/Screens/History/HistoryStyle.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace vantorel::HistoryStyle {

namespace {

QFont scaled(double factor, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont headline() {
    return scaled(1.0, QFont::Bold);
}

QFont callout() {
    return scaled(0.92);
}

QFont caption() {
    return scaled(0.85);
}

QFont title2Semibold() {
    return scaled(1.3, QFont::DemiBold);
}

QFont monospacedCallout() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QApplication::font().pointSizeF() * 0.92);
    return font;
}

QColor secondaryText(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.55);
    return colour;
}

QColor severityColour(Severity severity) {
    switch (severity) {
    case Severity::critical:
        return QColor(0xff, 0x3b, 0x30); // red
    case Severity::high:
        return QColor(0xff, 0x2d, 0x55); // pink
    case Severity::warning:
        return QColor(0xff, 0x95, 0x00); // orange
    case Severity::info:
        return QColor(0x00, 0x7a, 0xff); // blue
    }
    return {};
}

QIcon severityIcon(Severity severity, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(severityColour(severity));
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return QIcon(pixmap);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* plainLabel(std::string_view text, QWidget* parent) {
    return plainLabel(qText(text), parent);
}

void makeSecondary(QLabel& label) {
    // Both roles: a label over a list's base colour draws with Text, not WindowText.
    QPalette palette = label.palette();
    const QColor colour = secondaryText(palette);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label.setPalette(palette);
}

QLabel* secondaryCaption(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setFont(caption());
    makeSecondary(*label);
    return label;
}

void makeSelectable(QLabel& label) {
    label.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

} // namespace vantorel::HistoryStyle
