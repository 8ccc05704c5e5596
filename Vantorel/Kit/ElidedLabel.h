#pragma once

// One line of text, shortened in the middle (or at the end, or as a
// shortener says, when asked) when it does not fit. What is copied (Ctrl+C, the context menu's
// Copy) and the tooltip are always the whole text, never the shortened one. The text is shown as
// written, never as markup.

#include <QWidget>
#include <functional>
#include <memory>

namespace vantorel {

class Clipboard;

class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // What is drawn at the current width.
    QString displayedText() const;
    bool isElided() const { return displayedText() != m_text; }
    void setElideMode(Qt::TextElideMode mode);
    // What to draw instead of the text cut by the elide mode, for the
    // label's font and width; none: the elide mode's.
    using Shortener = std::function<QString(const QFontMetrics& metrics, int width)>;
    void setShortener(Shortener shortener);

    // Copies go here; without one, to the application's clipboard.
    void setClipboard(std::shared_ptr<Clipboard> clipboard);
    void copy();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    Qt::TextElideMode m_elideMode = Qt::ElideMiddle;
    Shortener m_shortener;
    std::shared_ptr<Clipboard> m_clipboard;
};

} // namespace vantorel
