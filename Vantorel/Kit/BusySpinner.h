#pragma once

// A small indeterminate activity indicator: spokes that turn, never a bar.
// It runs only while shown, so hidden spinners cost nothing during long scans.

#include <QBasicTimer>
#include <QWidget>

namespace vantorel {

class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(QWidget* parent = nullptr, int diameter = 16);

    void setDiameter(int diameter);
    int diameter() const { return m_diameter; }
    bool isSpinning() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    static constexpr int spokes = 12;
    int m_diameter;
    int m_step = 0;
    QBasicTimer m_timer;
};

} // namespace vantorel
