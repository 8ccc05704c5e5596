#pragma once

// A scroll area that only holds a screen's content, its widget resized to
// the visible width. It is no Tab stop of its own: it would take the focus
// between two controls and show no mark for it. Tab goes through the
// controls it holds, and the focused one is scrolled into view.

#include <QScrollArea>

namespace vantorel {

class ContainerScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit ContainerScrollArea(QWidget* parent = nullptr);
};

} // namespace vantorel
