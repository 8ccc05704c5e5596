/*
 * Sets the width of one column of a two-column QSplitter each time the splitter is resized. The
 * event filter calls fit(), which passes the splitter's width and the current widths() through
 * fittedWidth() and gives the main column the remainder. m_dragged stops the fitting for good, and
 * m_fitting keeps the sizes set by fit() itself from counting as a drag.
 */
#include <Vantorel/Kit/SideColumnFit.h>

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace vantorel {

SideColumnFit::SideColumnFit(QSplitter& splitter, int side, Widths widths)
    : QObject(&splitter)
    , m_splitter(splitter)
    , m_side(side)
    , m_widths(widths) {
    splitter.installEventFilter(this);
    connect(&splitter, &QSplitter::splitterMoved, this, [this] {
        if (!m_fitting)
            m_dragged = true;
    });
}

int SideColumnFit::fittedWidth(int splitterWidth, const Widths& widths) {
    // With wide at or below narrow there is no range to divide by, so the width steps straight
    // from minimum to ideal.
    if (splitterWidth <= widths.narrow || widths.wide <= widths.narrow)
        return splitterWidth <= widths.narrow ? widths.minimum : widths.ideal;
    if (splitterWidth >= widths.wide)
        return widths.ideal;
    const double share = static_cast<double>(splitterWidth - widths.narrow) /
                         static_cast<double>(widths.wide - widths.narrow);
    // Adding 0.5 rounds to nearest. With minimum 200, ideal 300, narrow 800 and wide 1200, a
    // splitter of 900 has share 0.25 and gives 225.
    return widths.minimum +
           static_cast<int>(share * static_cast<double>(widths.ideal - widths.minimum) + 0.5);
}

void SideColumnFit::fit() {
    QList<int> sizes = m_splitter.sizes();
    // A size of 0 means the side is collapsed or hidden, and fitting would force it open.
    if (m_dragged || sizes.size() != 2 || sizes.value(m_side) == 0)
        return;
    // The splitter's own width, not the sum of the sizes it had before this
    // resize: the main column takes what the side leaves.
    const int side = fittedWidth(m_splitter.width(), widths());
    sizes[m_side] = side;
    sizes[1 - m_side] = std::max(m_splitter.width() - m_splitter.handleWidth() - side, 0);
    m_fitting = true;
    m_splitter.setSizes(sizes);
    m_fitting = false;
}

SideColumnFit::Widths SideColumnFit::widths() const {
    if (!m_empty)
        return m_widths;
    Widths empty = m_widths;
    // Equal minimum and ideal make fittedWidth() give the same result at every splitter width.
    empty.minimum = empty.ideal = m_widths.empty > 0 ? m_widths.empty : m_widths.minimum;
    return empty;
}

void SideColumnFit::setEmpty(bool empty) {
    if (empty == m_empty)
        return;
    m_empty = empty;
    // The minimum goes first, since the splitter honours it: an old, larger one would hold the
    // side wide during fit().
    if (QWidget* side = m_splitter.widget(m_side))
        side->setMinimumWidth(widths().minimum);
    fit();
}

bool SideColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_splitter && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

} // namespace vantorel
