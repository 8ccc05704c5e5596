/*
 * Turns an optional evidence block into a headed section, holding either a list of rows or a
 * single note. Which one is decided once, in the constructor, by the type held in the block's
 * body.
 */
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Issues/EvidenceBlockView.h>
#include <Vantorel/Screens/Issues/EvidenceRowsView.h>
#include <Vantorel/Screens/Issues/IssuesStyle.h>

#include <QVBoxLayout>

namespace vantorel {

using namespace IssuesStyle;

EvidenceBlockView::EvidenceBlockView(const std::optional<EvidenceBlock>& block,
                                     std::shared_ptr<Clipboard> clipboard,
                                     std::chrono::milliseconds copyMark, QWidget* parent)
    : QWidget(parent)
    , m_block(block) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (!m_block) {
        // Without a block there is no section at all. A parent that sets visibility itself should
        // ask isEmpty() first, or it would show an empty widget.
        hide();
        return;
    }
    QWidget* content = nullptr;
    if (const auto* rows = std::get_if<std::vector<EvidenceDisplay::Row>>(&m_block->body)) {
        // The view gets its own copy of the rows, so block() still returns them in full. m_rows is
        // set only here, which is why rowsView() is null for a note.
        m_rows = new EvidenceRowsView(*rows, std::move(clipboard), copyMark);
        content = m_rows;
    } else {
        QLabel* note = plainLabel(qtText(std::get<EvidenceBlock::Note>(m_block->body).text),
                                  styleFont(Theme::TextStyle::body));
        note->setObjectName(QStringLiteral("evidenceNote"));
        Theme::setSecondaryText(*note);
        content = note;
    }
    column->addWidget(new DetailSection(qtText(m_block->title), content, this));
}

} // namespace vantorel
