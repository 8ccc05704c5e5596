#pragma once

// The side column of a two-column splitter (the sidebar, an inspector) kept
// between its minimum and ideal width as the splitter narrows: at `narrow`
// splitter width and below it has its minimum, at `wide` and above its
// ideal, in between a share of the difference. So a small window gives the
// main column what the side can spare before the main column has to scroll.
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
    };

    // Fits `splitter`'s column `side` (0 or 1) at every resize of the splitter.
    SideColumnFit(QSplitter& splitter, int side, Widths widths);

    static int fittedWidth(int splitterWidth, const Widths& widths);

    // Fits now: after the side column is shown again, say.
    void fit();
    // A new ideal width (an inspector with nothing to show wants only its
    // minimum), fitted at once.
    void setIdealWidth(int ideal);
    const Widths& widths() const { return m_widths; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplitter& m_splitter;
    int m_side;
    Widths m_widths;
    bool m_dragged = false;
    bool m_fitting = false;
};

} // namespace vantorel
