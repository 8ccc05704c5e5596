#pragma once

// A segmented picker from checkable buttons in one exclusive group, until
// the shared segmented control takes its place; ids are the option indexes.

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>
#include <vector>

namespace vantorel {

inline QButtonGroup* addSegments(QBoxLayout& layout, const std::vector<QString>& titles,
                                 const char* name, QWidget* parent) {
    auto* group = new QButtonGroup(parent);
    group->setObjectName(name);
    group->setExclusive(true);
    layout.setSpacing(0);
    for (std::size_t index = 0; index < titles.size(); ++index) {
        auto* button = new QPushButton(titles[index], parent);
        button->setCheckable(true);
        button->setAutoDefault(false);
        group->addButton(button, static_cast<int>(index));
        layout.addWidget(button);
    }
    return group;
}

inline void selectSegment(QButtonGroup& group, int id) {
    if (QAbstractButton* button = group.button(id); button && !button->isChecked())
        button->setChecked(true);
}

} // namespace vantorel
