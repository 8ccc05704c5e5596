#pragma once

// Lays its widgets out in a row and carries on in a new row below where the
// width runs out, so a bar of controls stays whole in a narrow window
// instead of scrolling. Each widget keeps its natural width where the row
// has room; one that is wider than a whole row is given the row, down to
// its minimum. Widgets are centred in the height of their row.

#include <QLayout>
#include <QList>

namespace vantorel {

class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // All widgets in one row.
    QSize sizeHint() const override;
    // The widest widget's minimum.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` when `place` is set; gives the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};

} // namespace vantorel
