#pragma once

// One website in the sidebar: its name, the subtitle (scanning, when it
// was last scanned, or no scans), and a spinner or the critical badge.

#include <VantorelModel/Screens/SidebarState.h>

#include <QWidget>

class QLabel;

namespace vantorel {

class ElidedLabel;
class FocusRing;

class ProjectRow : public QWidget {
    Q_OBJECT

public:
    explicit ProjectRow(QWidget* parent = nullptr);

    void setState(const ProjectRowState& state);
    const ProjectRowState& state() const { return m_state; }
    // The list paints the selection behind the row; the row's own colours
    // follow so that its text stays readable on the highlight.
    void setSelected(bool selected);
    // The list's keyboard focus mark, on its current row only.
    void setFocusMarked(bool marked);
    bool isFocusMarked() const;

private:
    ElidedLabel* rowText(const QString& name, Qt::TextElideMode mode);
    void applyColours();

    ProjectRowState m_state;
    bool m_selected = false;
    ElidedLabel* m_name;
    ElidedLabel* m_subtitle;
    QWidget* m_spinner;
    QLabel* m_badge;
    FocusRing* m_focusRing;
};

} // namespace vantorel
