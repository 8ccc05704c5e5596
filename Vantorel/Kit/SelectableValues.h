#pragma once

// The selectable values of a pane (an inspector's page or finding) as one
// Tab stop: Tab reaches the value focused last (the first one before any),
// and Up and Down go on to the value above or below it, as in a list, so
// that a page of thirty values is not thirty Tab stops. Within a value the
// keyboard selects as usual (Shift with the arrows, Ctrl+A, Ctrl+C); a click
// focuses any value. The values are the pane's WrappingText widgets.

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace vantorel {

class WrappingText;

class SelectableValues : public QObject {
    Q_OBJECT

public:
    // Over the values `pane` holds now; refresh() after it holds others.
    explicit SelectableValues(QWidget& pane);

    // One value the Tab stop again: the one focused last if it is still
    // shown, else the first.
    void refresh();
    // The shown values from the top.
    std::vector<WrappingText*> values() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeTabStop(WrappingText* stop);

    QWidget& m_pane;
    QPointer<WrappingText> m_stop;
};

} // namespace vantorel
