#pragma once

// A headed evidence block ("Evidence" or "Site assessment"): its rows, or
// the note that stands in for them. A block without anything to show is an
// empty, hidden widget, so the column around it closes up.

#include <VantorelModel/Screens/Clipboard.h>
#include <VantorelModel/Screens/EvidenceRows.h>

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

namespace vantorel {

class EvidenceRowsView;

class EvidenceBlockView : public QWidget {
    Q_OBJECT

public:
    EvidenceBlockView(const std::optional<EvidenceBlock>& block,
                      std::shared_ptr<Clipboard> clipboard, std::chrono::milliseconds copyMark,
                      QWidget* parent = nullptr);

    bool isEmpty() const { return !m_block; }
    const std::optional<EvidenceBlock>& block() const { return m_block; }
    // Nothing for a note or an empty block.
    EvidenceRowsView* rowsView() const { return m_rows; }

private:
    std::optional<EvidenceBlock> m_block;
    EvidenceRowsView* m_rows = nullptr;
};

} // namespace vantorel
