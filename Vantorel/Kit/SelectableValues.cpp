/*
 * Makes the WrappingText widgets under a pane share one place in the Tab order. refresh() filters
 * the events of the shown values and hands one of them to makeTabStop(), the only place that sets
 * focus policies. From then on eventFilter() moves the stop to whichever filtered value gains
 * focus and turns plain Up and Down into focus changes. values() works out the order anew at each
 * use, so a changed layout needs no bookkeeping, but a value added later is not filtered until
 * refresh() runs again.
 */
#include <Vantorel/Kit/SelectableValues.h>
#include <Vantorel/Kit/WrappingText.h>

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <algorithm>

namespace vantorel {

SelectableValues::SelectableValues(QWidget& pane)
    : QObject(&pane)
    , m_pane(pane) {
    refresh();
}

std::vector<WrappingText*> SelectableValues::values() const {
    std::vector<WrappingText*> shown;
    for (WrappingText* value : m_pane.findChildren<WrappingText*>())
        if (value->isVisibleTo(&m_pane))
            shown.push_back(value);
    // In reading order, where the layout has placed them; as made before.
    std::stable_sort(shown.begin(), shown.end(), [this](const QWidget* one, const QWidget* other) {
        // Values may sit in different parents, whose own y() would not compare, so both are mapped
        // to the pane.
        return one->mapTo(&m_pane, QPoint(0, 0)).y() < other->mapTo(&m_pane, QPoint(0, 0)).y();
    });
    return shown;
}

void SelectableValues::refresh() {
    const std::vector<WrappingText*> shown = values();
    // Installing a filter twice only moves it, so refresh() may run as often as needed.
    for (WrappingText* value : shown)
        value->installEventFilter(this);
    // m_stop turns null when its widget is deleted; null is never among the shown values, so the
    // first one takes over.
    const bool stillShown = std::find(shown.begin(), shown.end(), m_stop.data()) != shown.end();
    makeTabStop(stillShown ? m_stop.data() : shown.empty() ? nullptr : shown.front());
}

void SelectableValues::makeTabStop(WrappingText* stop) {
    m_stop = stop;
    // Hidden values are covered too, or a stop that was hidden would keep StrongFocus.
    for (WrappingText* value : m_pane.findChildren<WrappingText*>())
        value->setFocusPolicy(value == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool SelectableValues::eventFilter(QObject* watched, QEvent* event) {
    auto* value = qobject_cast<WrappingText*>(watched);
    if (!value)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && value != m_stop) {
        makeTabStop(value);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool up = key->key() == Qt::Key_Up;
        // Arrows on the keypad carry KeypadModifier, so it is masked out; Shift with an arrow
        // passes on to the value.
        if ((up || key->key() == Qt::Key_Down) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const std::vector<WrappingText*> shown = values();
            const auto at = std::find(shown.begin(), shown.end(), value);
            if (at != shown.end()) {
                // Clamped, not wrapped: of three values, Up at index 0 stays at 0 and Down at
                // index 2 stays at 2.
                const auto next = up ? (at == shown.begin() ? at : at - 1)
                                     : (at + 1 == shown.end() ? at : at + 1);
                if (next != at) {
                    (*next)->setFocus(up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                    // Into view within the pane's scroll area, as Tab would bring it.
                    for (QWidget* around = (*next)->parentWidget(); around;
                         around = around->parentWidget()) {
                        if (auto* area = qobject_cast<QScrollArea*>(around)) {
                            area->ensureWidgetVisible(*next);
                            break;
                        }
                    }
                }
            }
            // The first and the last value keep the arrows too: they walk
            // the values, never the lines of one.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantorel
