#pragma once

// The export view of the structured data a page declares (its JSON-LD,
// microdata and RDFa types) and the types it looks like it should declare
// with the signals behind each, whether a list was cut, and the releases of
// the rules behind the figures; plus two pages-CSV cells. Pages of scans made
// before page-type facts were recorded say so ("recorded" false, null lists).
// Every key is written; an absent value is null.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Page/PageTypeAssessment.h>
#include <VantorelCore/Page/SuggestedType.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct StructuredDataExport {
    struct PageType {
        SuggestedType type = SuggestedType::product;
        std::vector<PageTypeAssessment::Signal> signals; // in the assessment's order

        bool operator==(const PageType&) const = default;
        Json toJSON() const;
    };

    bool recorded = false;
    std::optional<std::vector<std::string>> jsonLDTypes;
    std::optional<std::vector<std::string>> microdataTypes;
    std::optional<std::vector<std::string>> rdfaTypes;
    std::optional<std::vector<PageType>> pageTypes;
    bool capped = false;

    static StructuredDataExport make(const PageSnapshot& page);

    static constexpr std::array<std::string_view, 2> csvHeaders{"structured_data_types",
                                                                "page_types"};
    // The declared types, each once in code-point order, and the suggested
    // types in order, each joined with "; "; two empty cells when not recorded.
    static std::vector<std::string> csvCells(const PageSnapshot& page);

    bool operator==(const StructuredDataExport&) const = default;
    // Adds the three rule texts, the same for every page.
    Json toJSON() const;
};

} // namespace vantorel
