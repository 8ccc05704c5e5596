#pragma once

// A finding's evidence by its display state: the "Evidence" section with
// its rows, with the not-recorded note, or nothing. Also used on its own by
// the scan comparison, whose rows carry ready-made states.

#include <Vantorel/Screens/Issues/EvidenceBlockView.h>

namespace vantorel {

class EvidenceStateView : public EvidenceBlockView {
    Q_OBJECT

public:
    EvidenceStateView(const EvidenceDisplay::State& state, std::shared_ptr<Clipboard> clipboard,
                      std::chrono::milliseconds copyMark, QWidget* parent = nullptr)
        : EvidenceBlockView(EvidenceBlock::forEvidence(state), std::move(clipboard), copyMark,
                            parent) {}
};

} // namespace vantorel
