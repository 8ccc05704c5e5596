#include <Vantorel/Kit/Accessibility.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace vantorel::Accessibility {

namespace {

constexpr const char* hiddenProperty = "vantorelHiddenFromAccessibility";

class HiddenInterface : public QAccessibleWidget {
public:
    explicit HiddenInterface(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.invisible = true;
        result.focusable = false;
        return result;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
};

} // namespace

void hide(QWidget& widget) {
    if (isHidden(widget))
        return;
    widget.setProperty(hiddenProperty, true);
    // Qt's own interfaces are made first for its widget classes, so a
    // factory would never be asked: the interface Qt made goes, and the
    // cache gets ours, which it drops when the widget goes.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(new HiddenInterface(&widget));
}

bool isHidden(const QWidget& widget) {
    return widget.property(hiddenProperty).toBool();
}

} // namespace vantorel::Accessibility
