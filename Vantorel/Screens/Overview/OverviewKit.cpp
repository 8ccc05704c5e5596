#include <Vantorel/Screens/Overview/OverviewKit.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel::overview {

namespace {

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor blended(const QColor& from, const QColor& to, double amount) {
    return QColor::fromRgbF(
        static_cast<float>(from.redF() + (to.redF() - from.redF()) * amount),
        static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * amount),
        static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

// A rounded panel in the secondary background.
class Panel : public QWidget {
public:
    explicit Panel(QWidget* parent)
        : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(secondaryBackground(palette()));
        painter.drawRoundedRect(rect(), 8, 8);
    }
};

} // namespace

QFont textFont(TextStyle style, const QFont& base) {
    QFont font = base;
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    switch (style) {
    case TextStyle::title3:
        font.setPointSizeF(size * 1.15);
        break;
    case TextStyle::headline:
        font.setWeight(QFont::Bold);
        break;
    case TextStyle::body:
        break;
    case TextStyle::callout:
        font.setPointSizeF(size * 0.92);
        break;
    case TextStyle::caption:
        font.setPointSizeF(size * 0.85);
        break;
    }
    return font;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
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

void setSecondaryText(QWidget& widget) {
    const QPalette palette = widget.palette();
    setTextColor(widget, blended(palette.color(QPalette::WindowText),
                                 palette.color(QPalette::Window), 0.45));
}

void setTertiaryText(QWidget& widget) {
    const QPalette palette = widget.palette();
    setTextColor(widget, blended(palette.color(QPalette::WindowText),
                                 palette.color(QPalette::Window), 0.65));
}

QColor secondaryBackground(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    return isDark(palette) ? window.lighter(135) : window.darker(106);
}

QColor severityColor(Severity severity, const QPalette& palette) {
    const bool dark = isDark(palette);
    switch (severity) {
    case Severity::critical:
        return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
    case Severity::high:
        return dark ? QColor(255, 55, 95) : QColor(255, 45, 85);
    case Severity::warning:
        break;
    case Severity::info:
        return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    }
    return orange(palette);
}

QColor orange(const QPalette& palette) {
    return isDark(palette) ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* statTile(const LocaleServices& locale, const QString& title, std::int64_t value,
                  std::optional<QColor> tint, QWidget* parent) {
    auto* tile = new Panel(parent);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(6);
    auto* mark = plainLabel(QStringLiteral("●"), tile);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, tint.value_or(palette.color(QPalette::WindowText)));
    mark->setPalette(palette);
    caption->addWidget(mark);
    auto* titleLabel = plainLabel(title, tile);
    titleLabel->setFont(textFont(TextStyle::callout, tile->font()));
    setSecondaryText(*titleLabel);
    caption->addWidget(titleLabel);
    caption->addStretch();
    layout->addLayout(caption);
    auto* number = plainLabel(qText(locale.groupedInteger(value)), tile);
    number->setObjectName(QStringLiteral("statValue"));
    QFont big = tile->font();
    big.setPointSizeF((big.pointSizeF() > 0 ? big.pointSizeF() : 10.0) * 2.2);
    big.setWeight(QFont::DemiBold);
    number->setFont(big);
    layout->addWidget(number);
    tile->setAccessibleName(title + QStringLiteral(", ") + number->text());
    return tile;
}

QWidget* severityBadge(Severity severity, bool showsLabel, QWidget* parent) {
    const QString word = qText(label(severity));
    auto* badge =
        plainLabel(showsLabel ? QStringLiteral("● ") + word : QStringLiteral("●"), parent);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::WindowText, severityColor(severity, palette));
    badge->setPalette(palette);
    badge->setAccessibleName(word);
    return badge;
}

QWidget* detailSection(const QString& title, QWidget* content, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* heading = plainLabel(title, section);
    heading->setFont(textFont(TextStyle::headline, section->font()));
    layout->addWidget(heading);
    layout->addWidget(content);
    return section;
}

QWidget* emptyState(const QString& title, const QString& message, const QString& actionTitle,
                    std::function<void()> action, QWidget* parent) {
    auto* state = new QWidget(parent);
    auto* layout = new QVBoxLayout(state);
    layout->addStretch();
    auto* heading = plainLabel(title, state);
    heading->setObjectName(QStringLiteral("emptyTitle"));
    heading->setFont(textFont(TextStyle::title3, state->font()));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* text = plainLabel(message, state);
    text->setObjectName(QStringLiteral("emptyMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    setSecondaryText(*text);
    layout->addWidget(text);
    auto* button = new QPushButton(actionTitle, state);
    button->setObjectName(QStringLiteral("emptyAction"));
    QObject::connect(button, &QPushButton::clicked, state, [action = std::move(action)] {
        if (action)
            action();
    });
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch();
    return state;
}

QWidget* spinner(QWidget* parent) {
    auto* indicator = plainLabel(QStringLiteral("…"), parent);
    indicator->setAccessibleName(QStringLiteral("Loading"));
    return indicator;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    setTertiaryText(*line);
    return line;
}

} // namespace vantorel::overview
