#include <Vantorel/Screens/Issues/EvidenceBlockView.h>
#include <Vantorel/Screens/Issues/EvidenceRowsView.h>
#include <Vantorel/Screens/Issues/IssuesStyle.h>

#include <QVBoxLayout>

namespace vantorel {

using namespace IssuesStyle;

EvidenceBlockView::EvidenceBlockView(const std::optional<EvidenceBlock>& block,
                                     std::shared_ptr<Clipboard> clipboard, QWidget* parent)
    : QWidget(parent)
    , m_block(block) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!m_block) {
        hide();
        return;
    }
    QLabel* title = plainLabel(fromUTF8(m_block->title), headline());
    title->setObjectName(QStringLiteral("sectionTitle"));
    column->addWidget(title);
    if (const auto* rows = std::get_if<std::vector<EvidenceDisplay::Row>>(&m_block->body)) {
        m_rows = new EvidenceRowsView(*rows, std::move(clipboard), this);
        column->addWidget(m_rows);
    } else {
        QLabel* note =
            plainLabel(fromUTF8(std::get<EvidenceBlock::Note>(m_block->body).text), QFont());
        note->setObjectName(QStringLiteral("evidenceNote"));
        setTextColour(*note, secondary());
        column->addWidget(note);
    }
}

} // namespace vantorel
