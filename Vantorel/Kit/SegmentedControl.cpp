/*
 * Builds a row of checkable tool buttons in an exclusive button group, which holds the selection.
 * A segment's index is at once its group id and its place in m_labels, and segment() turns it back
 * into a button, or null when out of range. Selection changes, by click or by code, pass through
 * the group's toggle signal; clearing the selection is the exception and reports itself. Joined
 * borders come from style sheets that restyle() rebuilds when segments or the palette change.
 */
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/Theme.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace vantorel {

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QHBoxLayout(this)) {
    m_group->setExclusive(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The group reports the button going off as well as the one coming on. Moving from 0 to 2
    // toggles both, but only the checked one passes, so listeners get a single signal with 2.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit currentIndexChanged(id);
    });
}

SegmentedControl::SegmentedControl(const QStringList& labels, QWidget* parent)
    : SegmentedControl(parent) {
    for (const QString& label : labels)
        addSegment(label);
}

int SegmentedControl::addSegment(const QString& label) {
    // Taken before the label is appended, so the first segment gets 0 and the next 1.
    const int index = count();
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click selects a segment without taking the keyboard focus from another widget.
    button->setFocusPolicy(Qt::TabFocus);
    // The selected segment is filled with the accent, the others are not.
    FocusRing::follow(
        button,
        [button] {
            return button->isChecked() ? FocusRing::Ground::accent : FocusRing::Ground::window;
        },
        3);
    m_group->addButton(button, index);
    m_layout->addWidget(button);
    // setSegmentText needs the button in the group and a slot in m_labels, so both come first.
    m_labels.append(QString());
    setSegmentText(index, label);
    restyle();
    return index;
}

int SegmentedControl::count() const {
    return static_cast<int>(m_labels.size());
}

void SegmentedControl::setSegmentText(int index, const QString& label) {
    QToolButton* button = segment(index);
    if (!button)
        return;
    m_labels[index] = label;
    // The button's text is escaped against mnemonics, while the accessible name and m_labels keep
    // the label as given.
    button->setText(Theme::escapedMnemonics(label));
    button->setAccessibleName(label);
}

QString SegmentedControl::segmentText(int index) const {
    return index >= 0 && index < count() ? m_labels[index] : QString();
}

void SegmentedControl::setSegmentVisible(int index, bool visible) {
    if (QToolButton* button = segment(index)) {
        button->setVisible(visible);
        // Hiding or showing a segment can change which one stands at an end and needs the rounded
        // corners.
        restyle();
    }
}

bool SegmentedControl::isSegmentVisible(int index) const {
    const QToolButton* button = segment(index);
    // isHidden reads the segment's own flag, so a segment also counts as visible while its window
    // is not yet shown.
    return button && !button->isHidden();
}

void SegmentedControl::setSegmentEnabled(int index, bool enabled) {
    if (QToolButton* button = segment(index))
        button->setEnabled(enabled);
}

int SegmentedControl::currentIndex() const {
    return m_group->checkedId();
}

void SegmentedControl::setCurrentIndex(int index) {
    if (index == currentIndex())
        return;
    if (QToolButton* button = segment(index)) {
        // The exclusive group unchecks the previous button, and its toggle signal tells the
        // listeners.
        button->setChecked(true);
        return;
    }
    // Out of range: nothing selected. An exclusive group cannot uncheck its last button.
    if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
        // The constructor's handler drops toggles to unchecked, so the cleared selection is
        // announced here.
        emit currentIndexChanged(-1);
    }
}

QToolButton* SegmentedControl::segment(int index) const {
    return qobject_cast<QToolButton*>(m_group->button(index));
}

void SegmentedControl::changeEvent(QEvent* event) {
    // The style sheets hold colours written out as text, which would not follow a new palette by
    // themselves.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void SegmentedControl::restyle() {
    // Joined borders: only the first and last visible segments are rounded.
    const QPalette colours = palette();
    const QString border = Theme::cssColor(Theme::tertiaryText(colours));
    const QString fill = Theme::cssColor(colours.color(QPalette::Button));
    const QString checkedFill = Theme::cssColor(colours.color(QPalette::Highlight));
    const QString checkedText = Theme::cssColor(colours.color(QPalette::HighlightedText));
    QList<QToolButton*> visible;
    for (int index = 0; index < count(); ++index)
        if (!segment(index)->isHidden())
            visible.append(segment(index));
    // Positions count visible segments only: with index 0 of three hidden, index 1 gets the left
    // corners and index 2 the right. A lone segment gets all four. All but the first drop their
    // left border, so neighbours share one line.
    for (int position = 0; position < visible.size(); ++position) {
        const bool first = position == 0;
        const bool last = position == visible.size() - 1;
        const QString radius =
            QStringLiteral("border-top-left-radius: %1px; "
                           "border-bottom-left-radius: %1px; "
                           "border-top-right-radius: %2px; "
                           "border-bottom-right-radius: %2px;")
                .arg(QString::number(first ? 5 : 0), QString::number(last ? 5 : 0));
        visible[position]->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid %1; %2 background: %3; padding: 3px "
                           "12px; %4 }"
                           "QToolButton:checked { background: %5; color: %6; }")
                .arg(border, radius, fill, first ? QString() : QStringLiteral("border-left: none;"),
                     checkedFill, checkedText));
    }
}

} // namespace vantorel
