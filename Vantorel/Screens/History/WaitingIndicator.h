#pragma once

// A small indeterminate activity indicator (turning arcs, never a bar) for
// a running scan's row and the comparison sheet's load, until the kit's
// spinner takes its place. It turns only while shown.

#include <QTimer>
#include <QWidget>

namespace vantorel {

class WaitingIndicator : public QWidget {
    Q_OBJECT

public:
    explicit WaitingIndicator(int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }
    bool isTurning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    int m_angle = 0;
    QTimer m_timer;
};

} // namespace vantorel
