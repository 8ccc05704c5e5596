#pragma once

// The site assessment behind one finding and the scan's JavaScript
// dependency summary; nothing for any finding but the site-wide JavaScript one.

#include <Vantorel/Screens/Issues/SiteAssessmentStateView.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>

#include <optional>

namespace vantorel {

class SiteAssessmentSection : public SiteAssessmentStateView {
    Q_OBJECT

public:
    SiteAssessmentSection(const Finding& finding,
                          const std::optional<JavaScriptDependency>& dependency,
                          std::shared_ptr<Clipboard> clipboard, std::chrono::milliseconds copyMark,
                          QWidget* parent = nullptr)
        : SiteAssessmentStateView(EvidenceDisplay::siteAssessment(finding, dependency),
                                  std::move(clipboard), copyMark, parent) {}
};

} // namespace vantorel
