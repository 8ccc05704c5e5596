#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/WrappingText.h>

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextDocument>
#include <cmath>
#include <memory>

namespace vantorel {

WrappingText::WrappingText(QWidget* parent)
    : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Transparent: it sits on whatever background its pane has.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The text reaches the edge: the keyboard's focus mark lies around it,
    // where the caret alone would hardly show.
    FocusRing::around(this);
}

WrappingText::WrappingText(const QString& text, QWidget* parent)
    : WrappingText(parent) {
    setText(text);
}

void WrappingText::setText(const QString& text) {
    setPlainText(text);
    updateGeometry();
}

int WrappingText::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setDefaultFont(font());
    measured->setTextWidth(textWidth);
    return static_cast<int>(std::ceil(measured->size().height())) + margins.top() +
           margins.bottom();
}

QSize WrappingText::sizeHint() const {
    // Narrow on purpose: the column decides the width, the text the height.
    const int width = std::min(240, static_cast<int>(std::ceil(document()->idealWidth())) +
                                        contentsMargins().left() + contentsMargins().right());
    return {std::max(width, 1), heightForWidth(std::max(width, 1))};
}

QSize WrappingText::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void WrappingText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A new width may need a new height; tell the layout once per change.
    const int wanted = heightForWidth(event->size().width());
    if (wanted != m_lastHeight) {
        m_lastHeight = wanted;
        updateGeometry();
    }
}

QMimeData* WrappingText::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(
        textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    return data;
}

} // namespace vantorel
