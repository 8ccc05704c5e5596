#pragma once

// The export view of the images, scripts and stylesheets one page refers
// to: each reference with the element and attribute that carry it, its
// image-set, cross-origin and source marks and, on an https page, whether it
// is mixed content and how browsers treat it; around the list the counts,
// how many references the list leaves out, whether the crawl cut it, and
// the page's upgrade-insecure-requests policy; plus two pages-CSV cells.
// Pages of scans made before references were recorded say so ("recorded"
// false, null list and counts). Every key is written; an absent value is
// null.
//
// The view refers to its page without copying it (a scan's pages can be
// large), so it is built and written while the page lives.

#include <VantorelCore/HTTPFacts/MixedContent.h>
#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageSnapshot;

class ResourceReferencesExport {
public:
    struct Reference {
        std::string url;
        ResourceReference::Kind kind = ResourceReference::Kind::image;
        std::string element;
        std::string attribute;
        std::optional<bool> imageSet;
        std::optional<bool> crossOrigin;
        std::optional<LinkSource> referenceSource;
        bool mixedContent = false;
        std::optional<MixedContent::Handling> browserHandling; // only for mixed content

        bool operator==(const Reference&) const = default;
        Json toJSON() const;
    };

    // At most `limit` references are listed; a negative limit lists none.
    ResourceReferencesExport(const PageSnapshot& page, std::int64_t limit);
    ResourceReferencesExport(const PageSnapshot&& page, std::int64_t limit) = delete;

    const PageSnapshot& page() const { return *m_page; }
    std::int64_t limit() const { return m_limit; }

    // The first `limit` references in stored order; absent when not recorded.
    std::optional<std::vector<Reference>> listedReferences() const;

    static constexpr std::array<std::string_view, 2> csvHeaders{"resource_references",
                                                                "mixed_content_references"};
    // The number of references and of mixed ones; two empty cells when not
    // recorded.
    static std::vector<std::string> csvCells(const PageSnapshot& page);

    bool operator==(const ResourceReferencesExport& other) const;
    Json toJSON() const;

private:
    const PageSnapshot* m_page;
    std::int64_t m_limit;
};

} // namespace vantorel
