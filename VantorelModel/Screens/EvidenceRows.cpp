/*
 * Turns evidence states into optional headed blocks and decides the text and buttons of each row.
 * EvidenceRows remembers which row ids are expanded; look() combines that set with a row through
 * EvidenceRowLook::of, which keeps nothing itself.
 */
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelModel/Screens/EvidenceRows.h>

namespace vantorel {

std::optional<EvidenceBlock> EvidenceBlock::forEvidence(const EvidenceDisplay::State& state) {
    using State = EvidenceDisplay::State;
    // Each lambda names its return type because std::visit needs one common type, and a block and
    // std::nullopt would otherwise differ. There is no catch-all, so a new alternative fails to
    // compile until it is handled.
    return std::visit(
        Overloaded{
            [](const State::Items& items) -> std::optional<EvidenceBlock> {
                return EvidenceBlock{std::string(evidenceTitle), items.rows};
            },
            [](const State::NotRecorded&) -> std::optional<EvidenceBlock> {
                return EvidenceBlock{std::string(evidenceTitle),
                                     Note{std::string(EvidenceDisplay::notRecordedMessage)}};
            },
            [](const State::None&) -> std::optional<EvidenceBlock> { return std::nullopt; },
        },
        state.storage);
}

std::optional<EvidenceBlock>
EvidenceBlock::forSiteAssessment(const EvidenceDisplay::SiteAssessmentState& state) {
    using State = EvidenceDisplay::SiteAssessmentState;
    const std::string title(EvidenceDisplay::siteAssessmentTitle);
    return std::visit(
        Overloaded{
            [&](const State::Rows& rows) -> std::optional<EvidenceBlock> {
                return EvidenceBlock{title, rows.rows};
            },
            [&](const State::NotStored&) -> std::optional<EvidenceBlock> {
                return EvidenceBlock{
                    title, Note{std::string(EvidenceDisplay::siteAssessmentNotStoredMessage)}};
            },
            [](const State::None&) -> std::optional<EvidenceBlock> { return std::nullopt; },
        },
        state.storage);
}

EvidenceRowLook EvidenceRowLook::of(const EvidenceDisplay::Row& row, bool expanded) {
    EvidenceRowLook look;
    look.value = expanded ? row.full : row.preview;
    look.valueIsSecondary = row.isEmpty;
    // A row whose preview is already whole gets no toggle, since expanding it would reveal nothing
    // more.
    if (row.isPreviewShortened)
        look.toggleTitle = std::string(expanded ? showLessTitle : showAllTitle);
    look.showsCopy = !row.isEmpty;
    return look;
}

bool EvidenceRows::isExpanded(const EvidenceDisplay::Row& row) const {
    return m_expanded.contains(row.id());
}

void EvidenceRows::toggle(const EvidenceDisplay::Row& row) {
    // erase returns how many ids it removed: 1 means the row was expanded and is now collapsed, 0
    // means it was collapsed and its id is inserted.
    if (!m_expanded.erase(row.id()))
        m_expanded.insert(row.id());
}

EvidenceRowLook EvidenceRows::look(const EvidenceDisplay::Row& row) const {
    return EvidenceRowLook::of(row, isExpanded(row));
}

} // namespace vantorel
