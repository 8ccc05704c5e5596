#pragma once

// The five social-card problems of one version of a page (the served HTML
// or the rendered document), each with its detail and evidence.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Page/DeclaredCanonical.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Page/SocialMetadata.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct SocialCardCheck {
    struct Problem {
        std::string detail;
        std::vector<EvidenceItem> evidence;
        bool operator==(const Problem&) const = default;
    };

    SocialMetadata meta;
    std::optional<DeclaredCanonical> canonical; // the single one the version declares
    const PageSnapshot& page;
    EvidenceOrigin origin; // rawHTML for the served HTML, renderedHTML for the rendered page

    // In the order findings are reported.
    static constexpr std::array<IssueCode, 5> codes{
        IssueCode::openGraphMissing, IssueCode::openGraphIncomplete,
        IssueCode::openGraphURLNotCanonical, IssueCode::twitterCardMissing,
        IssueCode::twitterCardIncomplete};

    std::optional<Problem> openGraphMissing() const;
    std::optional<Problem> openGraphIncomplete() const;
    std::optional<Problem> openGraphURLNotCanonical() const;
    std::optional<Problem> twitterCardMissing() const;
    std::optional<Problem> twitterCardIncomplete() const;

    // The problem of one of `codes`.
    std::optional<Problem> problem(IssueCode code) const;

    // One record per tag: "property", "attribute", "content", "content_length".
    EvidenceItem tagRecordsItem(std::string key, std::string label,
                                const std::vector<SocialTag>& tags) const;
    // The evidence with "social_tags_capped" added when the page's tag list
    // reached its limit.
    std::vector<EvidenceItem> appendingCappedItem(std::vector<EvidenceItem> evidence) const;
};

// A value as a detail shows it: white space runs made single blanks, the
// ends trimmed, cut within 120 characters.
std::string socialDisplayText(std::string_view text);

// The tags' properties in display form, each once, the first five joined
// with ", ", then ", …" when there are more.
std::string openGraphPropertyList(const std::vector<SocialTag>& tags);

} // namespace vantorel
