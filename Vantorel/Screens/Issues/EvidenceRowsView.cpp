/*
 * Builds a block of widgets for each evidence row and switches single rows between preview and
 * full value. The constructor creates the widgets, while showRow() fills in the texts that depend
 * on the expansion held in m_state. m_rows and m_widgets run in parallel: one index finds a row
 * and its widgets, and the button handlers keep that index instead of a pointer. This holds
 * because neither list changes after construction.
 */
#include <Vantorel/Kit/CopyButton.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/Screens/Issues/EvidenceRowsView.h>
#include <Vantorel/Screens/Issues/IssuesStyle.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace IssuesStyle;

EvidenceRowsView::EvidenceRowsView(std::vector<EvidenceDisplay::Row> rows,
                                   std::shared_ptr<Clipboard> clipboard,
                                   std::chrono::milliseconds copyMark, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_clipboard(std::move(clipboard))
    , m_copyMark(copyMark) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Loops over m_rows, since the rows parameter has already been moved from.
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const EvidenceDisplay::Row& row = m_rows[index];
        auto* block = new QWidget(this);
        block->setObjectName(QStringLiteral("evidenceRow"));
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 2, 0, 2);
        lines->setSpacing(3);

        auto* heading = new QHBoxLayout;
        heading->setSpacing(8);
        // The label takes what the source text leaves; it wraps before the source does.
        heading->addWidget(
            plainLabel(qtText(row.label), styleFont(Theme::TextStyle::callout, QFont::Medium)), 1,
            Qt::AlignBaseline);
        QLabel* source = plainLabel(qtText(row.sourceLabel), styleFont(Theme::TextStyle::caption));
        source->setWordWrap(false);
        Theme::setSecondaryText(*source);
        heading->addWidget(source, 0, Qt::AlignBaseline);
        lines->addLayout(heading);

        RowWidgets widgets;
        // Starts without text; showRow() at the end of this pass sets it, so the first display and
        // later toggles share one path.
        widgets.value =
            wrappingValue({}, styleFont(Theme::TextStyle::callout, QFont::Normal, true), block);
        widgets.value->setObjectName(QStringLiteral("evidenceValue"));
        if (row.isEmpty)
            Theme::setSecondaryText(*widgets.value);
        lines->addWidget(widgets.value);

        if (row.storageNote) {
            QLabel* note =
                plainLabel(qtText(*row.storageNote), styleFont(Theme::TextStyle::caption));
            Theme::setSecondaryText(*note);
            lines->addWidget(note);
        }

        // The look of the row in its starting state decides which buttons exist. They are not
        // added or removed later, so a row without a toggle title here never gets a toggle.
        const EvidenceRowLook look = m_state.look(row);
        if (look.toggleTitle || look.showsCopy) {
            auto* buttons = new QHBoxLayout;
            buttons->setSpacing(6);
            if (look.toggleTitle) {
                widgets.toggle = new QPushButton(block);
                widgets.toggle->setObjectName(QStringLiteral("evidenceToggle"));
                Theme::applyButtonStyle(*widgets.toggle, Theme::ButtonStyle::small);
                connect(widgets.toggle, &QPushButton::clicked, this, [this, index] {
                    // The state has to flip before showRow() reads it. A press in row 2 flips that
                    // row and rewrites its value and button title; the widgets of the other rows
                    // are not touched.
                    m_state.toggle(m_rows[index]);
                    showRow(index);
                });
                buttons->addWidget(widgets.toggle);
            }
            if (look.showsCopy) {
                // The whole value, also while the row shows only its preview.
                auto* copy = new CopyButton(
                    qtText(EvidenceRowLook::copyTitle),
                    [this, index] { return m_rows[index].copyValue; }, m_clipboard, m_copyMark,
                    block);
                copy->setObjectName(QStringLiteral("evidenceCopy"));
                Theme::applyButtonStyle(*copy, Theme::ButtonStyle::small);
                buttons->addWidget(copy);
            }
            buttons->addStretch(1);
            lines->addLayout(buttons);
        }
        column->addWidget(block);
        // Must come before showRow(index), which looks the widgets up in m_widgets at that index.
        m_widgets.push_back(widgets);
        showRow(index);
    }
}

void EvidenceRowsView::showRow(std::size_t index) {
    const EvidenceRowLook look = m_state.look(m_rows[index]);
    m_widgets[index].value->setText(qtText(look.value));
    // The pointer is null for a row that was built without a toggle.
    if (m_widgets[index].toggle && look.toggleTitle)
        m_widgets[index].toggle->setText(qtText(*look.toggleTitle));
}

} // namespace vantorel
