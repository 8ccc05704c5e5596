#pragma once

// The export view of the navigation on a page that crawlers cannot follow
// as links (anchors without a usable href, script navigation, hash routes),
// the number of links with neither anchor text nor title, and whether the
// crawl cut the list; plus three pages-CSV cells. Pages of scans made before
// navigation elements were recorded say so ("recorded" false, null list and
// count) rather than report zeros. Every key is written; an absent value is
// null.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/PageFacts/NavigationElement.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct LinkCrawlabilityExport {
    struct Element {
        NavigationElement::Kind kind = NavigationElement::Kind::anchorWithoutHref;
        std::string element;
        std::string attribute;
        std::string value;
        std::optional<std::int64_t> valueLength;
        std::string target;
        std::optional<std::string> route;
        std::optional<std::string> text;
        std::optional<LinkSource> elementSource;

        static Element make(const NavigationElement& element);

        bool operator==(const Element&) const = default;
        Json toJSON() const;
    };

    bool recorded = false;
    std::optional<std::vector<Element>> navigationElements; // in stored order
    std::optional<std::int64_t> emptyAnchorLinks;
    bool capped = false; // the crawl cut the list at its limit

    static LinkCrawlabilityExport make(const PageSnapshot& page);

    // Links with an empty recorded anchor text and a blank or absent title,
    // leaving out e-mail protection links and, on a rendered page, links
    // only the served HTML had.
    static std::int64_t emptyAnchorLinkCount(const PageSnapshot& page);

    static constexpr std::array<std::string_view, 3> csvHeaders{
        "non_crawlable_navigation", "hash_route_links", "empty_anchor_links"};
    // Three empty cells when the page recorded no navigation elements.
    static std::vector<std::string> csvCells(const PageSnapshot& page);

    bool operator==(const LinkCrawlabilityExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
