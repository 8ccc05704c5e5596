/*
 * Draws a severity as a tinted symbol with an optional word. The static functions map a severity
 * to its word, symbol name and colour, and both icon() and render() draw from them, so a table
 * cell and a badge agree. render() fills the labels and the accessible name; the constructor,
 * setSeverity() and palette or font changes all go through it.
 */
#include <Vantorel/Kit/Accessibility.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace vantorel {

SeverityBadge::SeverityBadge(Severity severity, bool showsLabel, QWidget* parent)
    : QWidget(parent)
    , m_severity(severity)
    , m_showsLabel(showsLabel)
    , m_icon(new QLabel(this))
    , m_word(new QLabel(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_icon->setObjectName(QStringLiteral("severitySymbol"));
    m_icon->setTextFormat(Qt::PlainText);
    m_word->setObjectName(QStringLiteral("severityWord"));
    m_word->setTextFormat(Qt::PlainText);
    // Only the visibility depends on showsLabel: render() writes the word in either case.
    m_word->setVisible(showsLabel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(m_word, 0, Qt::AlignVCenter);
    // The badge itself carries the word for assistive technologies.
    Accessibility::hide(*m_icon);
    Accessibility::hide(*m_word);
    // Comes last because it writes to both labels.
    render();
}

void SeverityBadge::setSeverity(Severity severity) {
    m_severity = severity;
    render();
}

QString SeverityBadge::word(Severity severity) {
    const std::string_view text = label(severity);
    // A string_view need not end in a zero byte, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char* SeverityBadge::symbolName(Severity severity) {
    switch (severity) {
    case Severity::critical:
        return "xmark.octagon.fill";
    case Severity::high:
        return "exclamationmark.circle.fill";
    case Severity::warning:
        return "exclamationmark.triangle.fill";
    case Severity::info:
        return "info.circle.fill";
    }
    // Reached only by a value outside the enumerators. Having no default case lets a compiler warn
    // when a severity is added.
    return "info.circle.fill";
}

QColor SeverityBadge::color(Severity severity, const QPalette& palette) {
    switch (severity) {
    case Severity::critical:
        return Theme::color(Theme::SystemColor::red, palette);
    case Severity::high:
        return Theme::color(Theme::SystemColor::pink, palette);
    case Severity::warning:
        return Theme::color(Theme::SystemColor::orange, palette);
    case Severity::info:
        return Theme::color(Theme::SystemColor::blue, palette);
    }
    return Theme::color(Theme::SystemColor::blue, palette);
}

QIcon SeverityBadge::icon(Severity severity, const QPalette& palette) {
    return Icons::symbol(symbolName(severity), color(severity, palette));
}

void SeverityBadge::render() {
    // The symbol is a square as high as a line of the badge's font, which is why a font change has
    // to draw it again.
    const int side = fontMetrics().height();
    m_icon->setPixmap(Icons::pixmap(symbolName(m_severity), color(m_severity, palette()),
                                    QSize(side, side), devicePixelRatioF()));
    m_word->setText(word(m_severity));
    // The symbol alone still reads as its word.
    setAccessibleName(word(m_severity));
}

void SeverityBadge::changeEvent(QEvent* event) {
    // The colour is fixed in the pixmap once drawn, so a new palette shows only after another
    // render().
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        render();
    QWidget::changeEvent(event);
}

} // namespace vantorel
