#pragma once

// The evidence of one finding, as the finding detail shows it.

#include <Vantorel/Screens/Issues/EvidenceStateView.h>
#include <VantorelCore/Findings/Finding.h>

namespace vantorel {

class EvidenceSection : public EvidenceStateView {
    Q_OBJECT

public:
    EvidenceSection(const Finding& finding, std::shared_ptr<Clipboard> clipboard,
                    std::chrono::milliseconds copyMark, QWidget* parent = nullptr)
        : EvidenceStateView(EvidenceDisplay::state(finding), std::move(clipboard), copyMark,
                            parent) {}
};

} // namespace vantorel
