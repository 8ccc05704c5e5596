#pragma once

// The site assessment behind a finding by its display state: the "Site
// assessment" section with its rows, with the not-stored note, or nothing.

#include <Vantorel/Screens/Issues/EvidenceBlockView.h>

namespace vantorel {

class SiteAssessmentStateView : public EvidenceBlockView {
    Q_OBJECT

public:
    SiteAssessmentStateView(const EvidenceDisplay::SiteAssessmentState& state,
                            std::shared_ptr<Clipboard> clipboard,
                            std::chrono::milliseconds copyMark, QWidget* parent = nullptr)
        : EvidenceBlockView(EvidenceBlock::forSiteAssessment(state), std::move(clipboard), copyMark,
                            parent) {}
};

} // namespace vantorel
