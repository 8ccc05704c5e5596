#pragma once

// The keyboard focus mark of the controls whose own look draws none (the
// accent-filled buttons, joined segments, a disclosure's title, list rows):
// a rounded 2-px ring laid over the control, inside its edge, so that it
// needs no room of its own and nothing moves when it comes and goes. On the
// window's ground it takes the accent colour (made to stand out from the
// window); on an accent fill, the accent's text colour, with a band of the
// fill kept outside it. Both stand out from their ground in light and dark.
//
// A ring `around` a control lies just outside it instead, for controls
// whose content reaches their edge (a selectable text): it is laid over the
// nearest enclosing widget with room for it and follows the control there.
//
// A following ring shows while its control has focus that the keyboard
// gave it (Tab, Backtab, a shortcut, or any focus once Tab has been used in
// the window); a click that focuses the control shows none. A ring made
// with `follow` = false is shown and hidden by its owner.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace vantorel {

class FocusRing : public QWidget {
    Q_OBJECT

public:
    enum class Ground { window, accent };

    // `ground` is asked at each drawing (a segment's fill changes with its check).
    static FocusRing* follow(QWidget* control, std::function<Ground()> ground = {},
                             qreal radius = 4);
    // A following ring `outset` pixels outside the control, on the window's ground.
    static FocusRing* around(QWidget* control, int outset = 3);
    FocusRing(QWidget* control, bool follow, std::function<Ground()> ground = {}, qreal radius = 4);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    static QColor color(const QPalette& palette, Ground ground);
    // Focus given by Tab, Backtab or a shortcut; a click gives none.
    static bool givenByKeyboard(Qt::FocusReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    // For a ring around its control: the widget it is laid over, and the
    // widgets between, whose moves move the control there.
    void settleAround();

    QPointer<QWidget> m_control;
    int m_outset = 0;
    std::vector<QPointer<QWidget>> m_between;
    std::function<Ground()> m_ground;
    qreal m_radius;
    bool m_follows;
    bool m_shown = false;
};

} // namespace vantorel
