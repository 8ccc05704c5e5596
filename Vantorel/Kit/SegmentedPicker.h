#pragma once

// A choice of a few segments that shows as a segmented control where it has
// its natural width and folds into a pop-up menu of the same entries where
// it has less, so a narrow window keeps the whole choice at hand. The two
// always agree on the selection.

#include <QWidget>

class QComboBox;

namespace vantorel {

class SegmentedControl;

class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedPicker(QWidget* parent = nullptr);

    int addSegment(const QString& label);
    void setSegmentText(int index, const QString& label);
    // -1 when nothing is selected.
    int currentIndex() const;
    void setCurrentIndex(int index);
    // Both forms are named by it for assistive technologies.
    void setChoiceName(const QString& name);

    SegmentedControl* segments() const { return m_segments; }
    QComboBox* menu() const { return m_menu; }
    // Whether the menu shows in place of the segments.
    bool isFolded() const;

    // The segments' natural size; the menu's is the least it takes.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // On every change of the selection, in either form.
    void currentIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The segments where they fit, else the menu.
    void chooseForm();

    SegmentedControl* m_segments;
    QComboBox* m_menu;
};

} // namespace vantorel
