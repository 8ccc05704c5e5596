/*
 * Makes a scroll area that resizes its widget and refuses focus.
 */
#include <Vantorel/Kit/ContainerScrollArea.h>

namespace vantorel {

ContainerScrollArea::ContainerScrollArea(QWidget* parent)
    : QScrollArea(parent) {
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
}

} // namespace vantorel
