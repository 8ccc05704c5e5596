/*
 * Copies a text on each click and changes its own title until a single-shot timer restores it. The
 * size hint covers both titles, so the swap does not alter the layout.
 */
#include <Vantorel/Kit/CopyButton.h>
#include <Vantorel/Kit/Theme.h>

#include <QStyle>
#include <QStyleOptionButton>

namespace vantorel {

CopyButton::CopyButton(const QString& title, std::function<std::string()> text,
                       std::shared_ptr<Clipboard> clipboard, std::chrono::milliseconds mark,
                       QWidget* parent)
    : QPushButton(Theme::escapedMnemonics(title), parent)
    , m_title(title)
    , m_text(std::move(text))
    , m_clipboard(std::move(clipboard)) {
    m_mark.setSingleShot(true);
    m_mark.setInterval(mark);
    connect(&m_mark, &QTimer::timeout, this, [this] { setText(Theme::escapedMnemonics(m_title)); });
    connect(this, &QPushButton::clicked, this, &CopyButton::copy);
}

void CopyButton::copy() {
    // The text is asked for at each press, so the copy holds what is current then, not at
    // construction.
    m_clipboard->copy(m_text());
    setText(QString::fromUtf8(copiedTitle));
    // Starting a running timer restarts it, which gives a repeated press the full time.
    m_mark.start();
}

QSize CopyButton::sizeHint() const {
    // The wider of the two titles, whichever shows, measured as the style
    // measures a push button's text.
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    QSize widest;
    for (const QString& title :
         {Theme::escapedMnemonics(m_title), QString::fromUtf8(copiedTitle)}) {
        option.text = title;
        const QSize content = option.fontMetrics.size(Qt::TextShowMnemonic, title);
        option.rect.setSize(content);
        widest = widest.expandedTo(
            style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this));
    }
    return widest;
}

// Keeps a layout from squeezing the button below the wider title.
QSize CopyButton::minimumSizeHint() const {
    return sizeHint();
}

} // namespace vantorel
