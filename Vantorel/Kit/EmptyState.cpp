/*
 * Fills an empty screen with a centred symbol, title, message and optional button. The constructor
 * builds the widgets once and then calls setContents, which later callers use to swap the values
 * in place. The symbol's name and the action are kept as members, because the symbol is drawn
 * again when the palette changes and the action is looked up at each click.
 */
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/Theme.h>

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

namespace {

// Shared by the label's fixed size and the pixmap drawn into it, so the two always match.
constexpr int symbolSize = 48;

} // namespace

EmptyState::EmptyState(const QString& title, const QString& symbol, const QString& message,
                       std::optional<QString> actionTitle, std::function<void()> action,
                       QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_button(new QPushButton(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_icon->setObjectName(QStringLiteral("emptyStateSymbol"));
    m_icon->setTextFormat(Qt::PlainText);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFixedSize(symbolSize, symbolSize);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = Theme::font(Theme::TextStyle::title3);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    Theme::setSecondaryText(*m_message);
    m_button->setObjectName(QStringLiteral("emptyStateAction"));
    Theme::applyButtonStyle(*m_button, Theme::ButtonStyle::prominent);
    // Connected once for the widget's life; reading m_action at click time lets setContents change
    // the action without reconnecting.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    // This stretch and the equal one at the end share the spare height, which centres the block
    // vertically.
    layout->addStretch(1);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(m_title);
    // Wrapped labels take the full width and centre their lines, so their
    // height follows the width they get.
    layout->addWidget(m_message);
    layout->addSpacing(8);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    setContents(title, symbol, message, std::move(actionTitle), std::move(action));
}

void EmptyState::setContents(const QString& title, const QString& symbol, const QString& message,
                             std::optional<QString> actionTitle, std::function<void()> action) {
    m_symbol = symbol;
    showSymbol();
    m_title->setText(title);
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_action = std::move(action);
    // Tests m_action, not the parameter, which has just been moved from. A title with an empty
    // function gives no button, nor does an action without a title.
    const bool hasButton = actionTitle.has_value() && static_cast<bool>(m_action);
    m_button->setText(hasButton ? Theme::escapedMnemonics(*actionTitle) : QString());
    // A hidden widget takes no room in the layout.
    m_button->setVisible(hasButton);
}

QString EmptyState::title() const {
    return m_title->text();
}

QString EmptyState::message() const {
    return m_message->text();
}

QPushButton* EmptyState::actionButton() const {
    // isHidden reports the button's own setting. isVisible would also be false while the screen
    // around it is not shown yet, and the button would seem missing.
    return m_button->isHidden() ? nullptr : m_button;
}

void EmptyState::showSymbol() {
    // The colour is painted into the pixmap, and the pixel ratio is passed along for screens with
    // scaling.
    m_icon->setPixmap(Icons::pixmap(m_symbol.toStdString(), Theme::secondaryText(palette()),
                                    QSize(symbolSize, symbolSize), devicePixelRatioF()));
}

void EmptyState::changeEvent(QEvent* event) {
    // The finished pixmap would keep the old palette's colour, so it is made again.
    if (event->type() == QEvent::PaletteChange)
        showSymbol();
    QWidget::changeEvent(event);
}

} // namespace vantorel
