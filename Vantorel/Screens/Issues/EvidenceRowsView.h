#pragma once

// The rows of one evidence list: heading, value (preview or full), storage
// note and the "Show all"/"Show less" and "Copy value" buttons. Each view
// keeps its own expansions and starts with every row collapsed.

#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelModel/Screens/Clipboard.h>
#include <VantorelModel/Screens/EvidenceRows.h>

#include <QWidget>
#include <chrono>
#include <memory>
#include <vector>

class QPushButton;

namespace vantorel {

class WrappingText;

class EvidenceRowsView : public QWidget {
    Q_OBJECT

public:
    // "Copy value" reads "Copied" for `copyMark` after a press.
    EvidenceRowsView(std::vector<EvidenceDisplay::Row> rows, std::shared_ptr<Clipboard> clipboard,
                     std::chrono::milliseconds copyMark, QWidget* parent = nullptr);

    const std::vector<EvidenceDisplay::Row>& rows() const { return m_rows; }

private:
    struct RowWidgets {
        WrappingText* value = nullptr;
        QPushButton* toggle = nullptr;
    };

    void showRow(std::size_t index);

    std::vector<EvidenceDisplay::Row> m_rows;
    std::shared_ptr<Clipboard> m_clipboard;
    std::chrono::milliseconds m_copyMark;
    EvidenceRows m_state;
    std::vector<RowWidgets> m_widgets;
};

} // namespace vantorel
