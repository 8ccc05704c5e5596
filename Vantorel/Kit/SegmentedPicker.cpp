/*
 * Puts a segmented control and a combo box with the same entries in one layout and shows one of
 * them, depending on the width. The segmented control holds the selection: a choice in the menu is
 * passed to it, and its change signal updates the menu and is sent on to listeners. Entries must
 * be added and renamed through this class, so that an index means the same in both.
 */
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/SegmentedPicker.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace vantorel {

SegmentedPicker::SegmentedPicker(QWidget* parent)
    : QWidget(parent)
    , m_segments(new SegmentedControl(this))
    , m_menu(new QComboBox(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A layout, not placed by hand: the menu resizes itself to its entries
    // when they change, and the layout puts it back.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_segments, 1, Qt::AlignVCenter);
    layout->addWidget(m_menu, 1, Qt::AlignVCenter);
    m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_menu->hide();
    connect(m_segments, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        // Keeps the menu's own change signals quiet while it only copies the selection.
        const QSignalBlocker blocker(m_menu);
        m_menu->setCurrentIndex(index);
        emit currentIndexChanged(index);
    });
    // activated comes from a user's choice only, so the copy made above does not loop back here.
    connect(m_menu, &QComboBox::activated, this,
            [this](int index) { m_segments->setCurrentIndex(index); });
}

int SegmentedPicker::addSegment(const QString& label) {
    const int index = m_segments->addSegment(label);
    m_menu->addItem(label);
    updateGeometry();
    return index;
}

void SegmentedPicker::setSegmentText(int index, const QString& label) {
    // An unchanged label stops here and causes no new layout.
    if (index < 0 || index >= m_segments->count() || m_segments->segmentText(index) == label)
        return;
    m_segments->setSegmentText(index, label);
    m_menu->setItemText(index, label);
    updateGeometry();
    chooseForm();
}

int SegmentedPicker::currentIndex() const {
    return m_segments->currentIndex();
}

void SegmentedPicker::setCurrentIndex(int index) {
    m_segments->setCurrentIndex(index);
}

void SegmentedPicker::setChoiceName(const QString& name) {
    m_segments->setAccessibleName(name);
    m_menu->setAccessibleName(name);
}

bool SegmentedPicker::isFolded() const {
    return !m_menu->isHidden();
}

QSize SegmentedPicker::sizeHint() const {
    // The height covers the taller form, so folding does not change it.
    return m_segments->sizeHint().expandedTo(QSize(0, m_menu->sizeHint().height()));
}

QSize SegmentedPicker::minimumSizeHint() const {
    // The menu's width as minimum lets a layout squeeze the picker below the segments' width,
    // without which it would not fold.
    return QSize(m_menu->sizeHint().width(), sizeHint().height());
}

void SegmentedPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseForm();
}

void SegmentedPicker::chooseForm() {
    // The hint is available while the segments are hidden, so they can return: if they need 300, a
    // width of 299 folds and 300 unfolds.
    const bool folded = width() < m_segments->sizeHint().width();
    if (folded == isFolded())
        return;
    m_segments->setVisible(!folded);
    m_menu->setVisible(folded);
}

} // namespace vantorel
