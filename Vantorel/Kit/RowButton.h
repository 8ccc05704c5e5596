#pragma once

// A whole row that acts as one button: whatever is laid out in it, a press
// anywhere on the row clicks it. Hover and focus are drawn across the row.

#include <QAbstractButton>

class QHBoxLayout;

namespace vantorel {

class RowButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RowButton(QWidget* parent = nullptr);

    // Where the row's content goes.
    QHBoxLayout* rowLayout() const { return m_layout; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* m_layout;
    bool m_hovered = false;
};

} // namespace vantorel
