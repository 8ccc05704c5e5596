#pragma once

// What a finished scan's readers derive for one page from the whole scan:
// its indexability, its indexing status and its place in the link graph,
// worked out at the save and stored in the page's row, so that exports,
// the window's load and pages of findings need neither every snapshot nor
// the graph. Trusted only beside the scan's own stored views
// (StoredScanViews), whose version covers these too.

#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/SiteModel/PageLinkPlace.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct StoredPageViews {
    PageIndexability indexability;
    PageIndexingStatus indexing;
    std::optional<PageLinkPlace> linkPlace; // absent when the scan has no graph

    Json toJSON() const;
    static StoredPageViews fromJSON(const Json& json);
    // Compact JSON.
    std::string jsonText() const;
    // Nothing for a document that does not read.
    static std::optional<StoredPageViews> fromJSONText(std::string_view text);
    // The indexability alone, the text read no further than it; nothing
    // where the text up to it is not JSON or it does not read.
    static std::optional<PageIndexability> indexabilityFromJSONText(std::string_view text);
    static StoredPageViews readJSON(JSONReader& in);

    bool operator==(const StoredPageViews&) const = default;
};

} // namespace vantorel
