#pragma once

// Read-only, selectable text that wraps anywhere when a word does not fit,
// so a long URL or evidence value grows downwards instead of widening its
// column. Its height follows its width. Copies carry plain text only. The
// keyboard's focus shows as a ring around it (FocusRing::around).

#include <QTextEdit>

namespace vantorel {

class WrappingText : public QTextEdit {
    Q_OBJECT

public:
    explicit WrappingText(QWidget* parent = nullptr);
    explicit WrappingText(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    int m_lastHeight = -1;
};

} // namespace vantorel
