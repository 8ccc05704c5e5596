#pragma once

// Text wrapped at word boundaries onto at most a few lines (two unless
// told), the last one ending in an ellipsis when more would follow. The
// whole text stays in the tooltip and the accessible name.

#include <QWidget>

namespace vantorel {

class ClampedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ClampedLabel(QWidget* parent = nullptr, int maximumLines = 2);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setMaximumLines(int lines);
    // The lines drawn at `width`, the last one shortened when the text is longer.
    QStringList linesAt(int width) const;
    bool isClampedAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        QStringList lines;
        bool clamped = false;
    };
    Layout layoutAt(int width) const;

    QString m_text;
    int m_maximumLines;
};

} // namespace vantorel
