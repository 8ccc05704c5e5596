#pragma once

// How a finding's evidence and the site assessment behind it appear: which
// headed block a display state gives, and for each evidence row what text,
// colour and buttons it shows, expanded or not. Shared by the finding
// detail and the scan comparison.

#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelCore/Display/SiteAssessment.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorel {

// One headed block: the rows of the state, or the note that stands in for them.
struct EvidenceBlock {
    struct Note {
        std::string text;
        bool operator==(const Note&) const = default;
    };

    std::string title;
    std::variant<std::vector<EvidenceDisplay::Row>, Note> body;

    static constexpr std::string_view evidenceTitle = "Evidence";

    // Nothing for a state without anything to show.
    static std::optional<EvidenceBlock> forEvidence(const EvidenceDisplay::State& state);
    static std::optional<EvidenceBlock>
    forSiteAssessment(const EvidenceDisplay::SiteAssessmentState& state);

    bool operator==(const EvidenceBlock&) const = default;
};

// What one row block shows.
struct EvidenceRowLook {
    std::string value;             // full when expanded, else the preview
    bool valueIsSecondary = false; // the placeholder of an empty value
    // "Show all" or "Show less"; only for a row whose preview was cut.
    std::optional<std::string> toggleTitle;
    bool showsCopy = false; // "Copy value", unless the value is empty

    static constexpr std::string_view showAllTitle = "Show all";
    static constexpr std::string_view showLessTitle = "Show less";
    static constexpr std::string_view copyTitle = "Copy value";

    static EvidenceRowLook of(const EvidenceDisplay::Row& row, bool expanded);

    bool operator==(const EvidenceRowLook&) const = default;
};

// The expansions of one list of rows, by row id. Starts with every row
// collapsed; a new list of rows (another finding) gets a new one.
class EvidenceRows {
public:
    bool isExpanded(const EvidenceDisplay::Row& row) const;
    void toggle(const EvidenceDisplay::Row& row);
    EvidenceRowLook look(const EvidenceDisplay::Row& row) const;

private:
    std::set<std::string> m_expanded;
};

} // namespace vantorel
