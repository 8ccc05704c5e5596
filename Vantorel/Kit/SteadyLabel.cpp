/*
 * Makes a label claim the height of its tallest alternative. Each size method takes the larger of
 * QLabel's own answer for the shown text and the result of tallest(), which sets every alternative
 * in a temporary label. Only heightForWidth() keeps its result, by width and font.
 */
#include <Vantorel/Kit/SteadyLabel.h>

#include <algorithm>

namespace vantorel {

SteadyLabel::SteadyLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void SteadyLabel::setAlternatives(const QStringList& texts) {
    m_alternatives = texts;
    // No layout asks for width -1, so the next heightForWidth() measures the new texts.
    m_measuredWidth = -1;
    updateGeometry();
}

int SteadyLabel::tallest(const std::function<int(const QLabel&)>& height) const {
    // The settings copied here affect line breaks or height, so the twin has to share them.
    QLabel twin;
    twin.setTextFormat(Qt::PlainText);
    twin.setWordWrap(wordWrap());
    twin.setFont(font());
    twin.setMargin(margin());
    twin.setIndent(indent());
    twin.setAlignment(alignment());
    twin.setContentsMargins(contentsMargins());
    // Without alternatives this stays 0 and the label's own height decides.
    int result = 0;
    for (const QString& text : m_alternatives) {
        twin.setText(text);
        result = std::max(result, height(twin));
    }
    return result;
}

int SteadyLabel::heightForWidth(int width) const {
    // Layouts ask again and again for the same width.
    if (width != m_measuredWidth || font() != m_measuredFont) {
        m_measuredHeight =
            tallest([width](const QLabel& twin) { return twin.heightForWidth(width); });
        m_measuredWidth = width;
        m_measuredFont = font();
    }
    // The shown text is measured each time, as it may change without resetting the stored height.
    return std::max(QLabel::heightForWidth(width), m_measuredHeight);
}

QSize SteadyLabel::sizeHint() const {
    // Only the height is raised; the width remains that of the shown text.
    QSize hint = QLabel::sizeHint();
    hint.setHeight(std::max(hint.height(),
                            tallest([](const QLabel& twin) { return twin.sizeHint().height(); })));
    return hint;
}

QSize SteadyLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    hint.setHeight(std::max(hint.height(), tallest([](const QLabel& twin) {
                                return twin.minimumSizeHint().height();
                            })));
    return hint;
}

} // namespace vantorel
