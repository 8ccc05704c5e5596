/*
 * Lays out a caption, with a symbol if one is given, above a large number. The number goes through
 * setValue(), which formats it for the locale and renews the accessible name, and the symbol
 * through showSymbol(), which a palette change calls again. The constructor sets up labels and
 * fonts first and then fills them through these two methods, because both read what it has set up.
 */
#include <Vantorel/Kit/Accessibility.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/StatTile.h>
#include <Vantorel/Kit/Theme.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantorel {

StatTile::StatTile(LocaleServices locale, const QString& title, std::int64_t value,
                   std::optional<QString> symbol, QColor tint, QWidget* parent)
    : RoundedPanel(parent, 8)
    , m_locale(std::move(locale))
    , m_value(value)
    , m_symbol(std::move(symbol))
    , m_tint(std::move(tint))
    , m_title(new QLabel(this))
    , m_valueLabel(new QLabel(this)) {
    // Tiles side by side share the width, while the height stays that of the contents.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);

    auto* caption = new QHBoxLayout;
    caption->setSpacing(6);
    // Without a symbol no label is made and m_icon stays null, so the caption starts at the left
    // margin.
    if (m_symbol) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("statTileSymbol"));
        m_icon->setTextFormat(Qt::PlainText);
        caption->addWidget(m_icon, 0, Qt::AlignVCenter);
    }
    m_title->setObjectName(QStringLiteral("statTileTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setFont(Theme::font(Theme::TextStyle::callout));
    Theme::setSecondaryText(*m_title);
    caption->addWidget(m_title, 0, Qt::AlignVCenter);
    caption->addStretch(1);
    layout->addLayout(caption);

    m_valueLabel->setObjectName(QStringLiteral("statTileValue"));
    m_valueLabel->setTextFormat(Qt::PlainText);
    m_valueLabel->setFont(Theme::tileValueFont());
    layout->addWidget(m_valueLabel);

    // The tile is read as one element; its parts would repeat it.
    for (QLabel* part : findChildren<QLabel*>())
        Accessibility::hide(*part);
    // Has to follow the setting of the title's font, from which it takes the symbol's size.
    showSymbol();
    setValue(value);
}

void StatTile::setValue(std::int64_t value) {
    m_value = value;
    // valueText() reads m_value, so the member is stored before the label and the description are
    // renewed.
    m_valueLabel->setText(valueText());
    describe();
}

QString StatTile::valueText() const {
    return QString::fromStdString(m_locale.groupedInteger(m_value));
}

QString StatTile::title() const {
    return m_title->text();
}

void StatTile::showSymbol() {
    // This also guards the use of m_symbol below: m_icon exists only where m_symbol holds a name.
    if (!m_icon)
        return;
    // Measured in the title's font, not the tile's, so that the symbol matches the caption beside
    // it.
    const int side = QFontMetrics(m_title->font()).height();
    m_icon->setPixmap(
        Icons::pixmap(m_symbol->toStdString(), m_tint, QSize(side, side), devicePixelRatioF()));
}

void StatTile::describe() {
    // One element for assistive technologies: caption and number together.
    setAccessibleName(m_title->text() + QStringLiteral(", ") + valueText());
}

void StatTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        showSymbol();
    RoundedPanel::changeEvent(event);
}

} // namespace vantorel
