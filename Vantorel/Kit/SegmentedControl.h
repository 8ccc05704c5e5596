#pragma once

// A row of joined, mutually exclusive buttons. Segments keep their index
// for life: a segment can be relabelled or hidden, and the selection stays
// on the same index through both. Labels are shown as written ("&" is no
// mnemonic).

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

namespace vantorel {

class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget* parent = nullptr);
    explicit SegmentedControl(const QStringList& labels, QWidget* parent = nullptr);

    int addSegment(const QString& label);
    int count() const;
    void setSegmentText(int index, const QString& label);
    QString segmentText(int index) const;
    void setSegmentVisible(int index, bool visible);
    bool isSegmentVisible(int index) const;
    void setSegmentEnabled(int index, bool enabled);
    // -1 when nothing is selected.
    int currentIndex() const;
    void setCurrentIndex(int index);
    QToolButton* segment(int index) const;

signals:
    // On every change of the selection, whoever made it.
    void currentIndexChanged(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QButtonGroup* m_group;
    QHBoxLayout* m_layout;
    QStringList m_labels;
};

} // namespace vantorel
