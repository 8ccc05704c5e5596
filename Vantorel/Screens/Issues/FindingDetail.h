#pragma once

// The issues screen's inspector for one finding: severity, title, the page
// with its indexability and two actions, what was found, the evidence and
// site assessment, the catalog's explanation and remediation, the
// same-issue line and the issue code. Scrolls vertically. Its selectable
// values are one Tab stop (SelectableValues).

#include <Vantorel/Kit/ContainerScrollArea.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <Vantorel/Screens/Issues/EvidenceSection.h>
#include <Vantorel/Screens/Issues/SiteAssessmentSection.h>
#include <VantorelModel/Screens/FindingDetailModel.h>

#include <QPointer>
#include <optional>

class QVBoxLayout;

namespace vantorel {

class SelectableValues;

class FindingDetail : public ContainerScrollArea {
    Q_OBJECT

public:
    explicit FindingDetail(ScreenServices services, QWidget* parent = nullptr);

    // Shows the finding. The evidence blocks belong to the finding value:
    // another finding gets new ones (every row collapsed); the same finding
    // keeps them, and their expansions, across calls.
    void showFinding(const FindingDetailModel& model);
    const std::optional<FindingDetailModel>& shown() const { return m_model; }

    EvidenceSection* evidenceSection() const { return m_evidence; }
    SiteAssessmentSection* siteAssessmentSection() const { return m_siteAssessment; }
    SelectableValues* values() const { return m_values; }

private:
    void rebuild();

    ScreenServices m_services;
    std::optional<FindingDetailModel> m_model;
    QPointer<EvidenceSection> m_evidence;
    QPointer<SiteAssessmentSection> m_siteAssessment;
    SelectableValues* m_values = nullptr;
};

} // namespace vantorel
