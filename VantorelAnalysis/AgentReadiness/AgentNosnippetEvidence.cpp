/*
 * Builds the evidence list for a nosnippet that applies to one agent. It first settles which
 * version of the page, analysed or served, the given statements belong to, then labels the records
 * with that version's origin. Two further items follow only when they apply.
 */
#include <VantorelAnalysis/AgentReadiness/AgentNosnippetEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>

#include <utility>

namespace vantorel {

std::vector<EvidenceItem> agentNosnippetEvidence(const std::vector<RobotsStatement>& statements,
                                                 std::string_view agentID,
                                                 bool analysedSaysNosnippet,
                                                 std::optional<EvidenceOrigin> onlyIn,
                                                 const PageSnapshot& page) {
    // The statements come from the version that says nosnippet: the page as
    // analysed, unless only the served HTML of a rendered page says it.
    const bool analysed = analysedSaysNosnippet || !page.raw;
    // The origin and the flag below must describe the same version as the statements. A page
    // without raw HTML has only the analysed version, so it takes this branch whatever
    // analysedSaysNosnippet says.
    const EvidenceOrigin versionOrigin = analysed ? htmlOrigin(page) : EvidenceOrigin::rawHTML;
    const bool metaTagsRecorded =
        analysed ? robotsMetaTagsRecorded(page) : servedRobotsMetaTagsRecorded(page);

    std::vector<EvidenceItem> items{
        EvidenceItem::make(
            "robots_statements", "nosnippet statements", EvidenceRole::observed,
            evidenceOrigin(statements, versionOrigin),
            EvidenceValue::records(evidenceRecords(statements, versionOrigin, metaTagsRecorded))),
        EvidenceItem::make("agent_id", "Agent (registry id)", EvidenceRole::reference,
                           EvidenceOrigin::agentRegistry,
                           EvidenceValue::text(std::string(agentID))),
    };
    // Any value other than rawHTML is worded as the rendered page, so callers should pass only the
    // two origins the header names.
    if (onlyIn) {
        items.push_back(EvidenceItem::make("nosnippet_only_in",
                                           *onlyIn == EvidenceOrigin::rawHTML
                                               ? "Only the served HTML says so"
                                               : "Only the rendered page says so",
                                           EvidenceRole::measured, EvidenceOrigin::rawVsRendered,
                                           EvidenceValue::text(std::string(rawValue(*onlyIn)))));
    }
    // Asks about the version chosen above, so a cap on the other version is not reported here.
    if (auto capped = robotsMetaCappedItem(page, versionOrigin))
        items.push_back(std::move(*capped));
    return items;
}

} // namespace vantorel
