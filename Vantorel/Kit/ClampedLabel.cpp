/*
 * Wraps plain text onto a limited number of lines and shortens the last one. A single layout
 * function does the wrapping; painting, the height for a width and the public queries all go
 * through it, so what is measured is what is drawn. It is worked out anew on each call, with
 * nothing cached to go stale when the font or width changes.
 */
#include <Vantorel/Kit/ClampedLabel.h>

#include <QPainter>
#include <QTextLayout>

namespace vantorel {

ClampedLabel::ClampedLabel(QWidget* parent, int maximumLines)
    : QWidget(parent)
    , m_maximumLines(std::max(1, maximumLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString& text) {
    m_text = text;
    // A tooltip may take its text for rich text, so the text is escaped first. An empty text
    // clears the tooltip.
    setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ClampedLabel::setMaximumLines(int lines) {
    m_maximumLines = std::max(1, lines);
    updateGeometry();
    update();
}

ClampedLabel::Layout ClampedLabel::layoutAt(int width) const {
    Layout result;
    if (m_text.isEmpty() || width <= 0)
        return result;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With two lines allowed this is true once one line has been added. A limit below 1 would
        // never match, which is why the constructor and the setter raise it to 1.
        if (result.lines.size() == m_maximumLines - 1) {
            // The last allowed line takes the rest of the text, shortened.
            const QString rest = m_text.mid(line.textStart());
            const QString elided = fontMetrics().elidedText(rest, Qt::ElideRight, width);
            // A rest that fits the width comes back unchanged, so text that exactly fills the last
            // line does not count as clamped.
            result.clamped = elided != rest;
            result.lines.append(elided);
            break;
        }
        result.lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return result;
}

QStringList ClampedLabel::linesAt(int width) const {
    return layoutAt(width).lines;
}

bool ClampedLabel::isClampedAt(int width) const {
    return layoutAt(width).clamped;
}

int ClampedLabel::heightForWidth(int width) const {
    // An empty text has no lines but still takes the height of one.
    const auto lines = std::max<qsizetype>(1, layoutAt(width).lines.size());
    return static_cast<int>(lines) * fontMetrics().lineSpacing();
}

QSize ClampedLabel::sizeHint() const {
    // Short text asks for its own width on one line; longer text asks for 320 and the height it
    // wraps to there.
    const int width = std::min(fontMetrics().horizontalAdvance(m_text) + 1, 320);
    return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics = fontMetrics();
    int y = 0;
    for (const QString& line : linesAt(width())) {
        // drawText with a string never interprets markup.
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()),
                         Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
}

} // namespace vantorel
