#pragma once

// The side column of a two-column splitter (the sidebar, an inspector) kept
// between its minimum and ideal width as the splitter narrows: at `narrow`
// splitter width and below it has its minimum, at `wide` and above its
// ideal, in between a share of the difference. So a small window gives the
// main column what the side can spare before the main column has to scroll.
// A side with nothing to show (an inspector before a row is chosen) keeps
// only the width its empty state takes, and the main column has the rest.
// A drag of the handle is the user's own choice and ends the fitting.

#include <QObject>

class QSplitter;

namespace vantorel {

class SideColumnFit : public QObject {
public:
    struct Widths {
        int minimum = 0;
        int ideal = 0;
        int narrow = 0; // splitter width that leaves the side its minimum
        int wide = 0;   // splitter width from which the side has its ideal
        int empty = 0;  // the side's width while it has nothing to show; 0: its minimum
    };

    // Fits `splitter`'s column `side` (0 or 1) at every resize of the splitter.
    SideColumnFit(QSplitter& splitter, int side, Widths widths);

    static int fittedWidth(int splitterWidth, const Widths& widths);

    // Fits now: after the side column is shown again, say.
    void fit();
    // Whether the side has nothing to show: its minimum and ideal are then
    // its empty width (the side widget's minimum width follows), fitted at once.
    void setEmpty(bool empty);
    // The widths the side is fitted within now.
    Widths widths() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplitter& m_splitter;
    int m_side;
    Widths m_widths;
    bool m_empty = false;
    bool m_dragged = false;
    bool m_fitting = false;
};

} // namespace vantorel
