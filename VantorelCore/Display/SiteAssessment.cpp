/*
 * Turns the stored JavaScript dependency figures of a site into evidence rows for the one finding
 * code that reports them. siteAssessment picks the state and numbers the rows; siteAssessmentItems
 * computes the verdict and the share from the page counts and lists them with their inputs. The
 * rows come from the same Row::make that other evidence uses, so they are displayed alike.
 */
#include <VantorelCore/Display/SiteAssessment.h>

#include <cmath>

namespace vantorel::EvidenceDisplay {

SiteAssessmentState siteAssessment(const Finding& finding,
                                   const std::optional<JavaScriptDependency>& dependency) {
    // The code is tested before the dependency, so NotStored is reported only for a finding that
    // should have these figures.
    if (finding.code != IssueCode::jsSiteReliesOnJavaScript)
        return {SiteAssessmentState::None{}};
    if (!dependency)
        return {SiteAssessmentState::NotStored{}};
    const auto items = siteAssessmentItems(*dependency);
    std::vector<Row> assessmentRows;
    assessmentRows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        assessmentRows.push_back(Row::make(items[i], static_cast<std::int64_t>(i)));
    return {SiteAssessmentState::Rows{std::move(assessmentRows)}};
}

std::vector<EvidenceItem> siteAssessmentItems(const JavaScriptDependency& dependency) {
    const auto compared = dependency.comparedPages;
    const auto affected = dependency.affectedPages;
    // With no compared pages the ratio is set to 0 to avoid dividing by zero.
    const double ratio =
        compared > 0 ? static_cast<double>(affected) / static_cast<double>(compared) : 0.0;
    // The verdict uses the unrounded ratio. With 1999 of 4000 pages and a threshold of 0.5 the
    // ratio is 0.49975, so the verdict is false although the share is shown as 0.5. Requiring an
    // affected page keeps a threshold of 0 from making every site positive.
    const bool relies = compared >= 1 && affected >= 1 && ratio >= dependency.threshold;
    // Three decimals, halves away from zero (std::round).
    const double share = compared > 0 ? std::round(ratio * 1000.0) / 1000.0 : 0.0;

    // One record for each group, in the order given; the counts are copied and not recalculated.
    std::vector<EvidenceRecord> templates;
    templates.reserve(dependency.templates.size());
    for (const auto& group : dependency.templates) {
        templates.push_back({{"pattern", EvidenceScalar::text(group.pattern)},
                             {"compared_pages", EvidenceScalar::integer(group.comparedPages)},
                             {"affected_pages", EvidenceScalar::integer(group.affectedPages)}});
    }

    using Role = EvidenceRole;
    using Origin = EvidenceOrigin;
    // The order of this list is the display order, as siteAssessment takes each row's position
    // from the index.
    return {
        EvidenceItem::make("relies_on_javascript", "Relies on JavaScript", Role::measured,
                           Origin::rawVsRendered, EvidenceValue::boolean(relies)),
        EvidenceItem::make("compared_pages", "Rendered pages compared", Role::measured,
                           Origin::rawVsRendered, EvidenceValue::integer(compared)),
        EvidenceItem::make("affected_pages", "Pages that depend on JavaScript", Role::measured,
                           Origin::rawVsRendered, EvidenceValue::integer(affected)),
        EvidenceItem::make("share", "Share of compared pages", Role::measured,
                           Origin::rawVsRendered, EvidenceValue::number(share)),
        EvidenceItem::make("threshold", "Share at which the warning shows", Role::threshold,
                           Origin::configuration, EvidenceValue::number(dependency.threshold)),
        EvidenceItem::make("templates", "Page groups at or above the threshold", Role::measured,
                           Origin::rawVsRendered, EvidenceValue::records(std::move(templates))),
        EvidenceItem::make("examples", "Example affected pages (up to five)", Role::observed,
                           Origin::rawVsRendered, EvidenceValue::urlList(dependency.examples)),
    };
}

} // namespace vantorel::EvidenceDisplay
