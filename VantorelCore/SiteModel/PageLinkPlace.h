#pragma once

// One page's place in its scan's internal link graph: how its URL entered
// the crawl, the links that point at it, the links on it (only when it is
// the graph's source page for its final URL) and its click depth. What the
// exports, the pages table and inspect_page show of the graph for one page,
// so it is worked out once at the save and kept with the page, and those
// readers need no graph. Inbound counts, discovery and click depth are
// looked up by the URL the page was requested under, outbound counts by the
// URL it answered from.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct PageLinkPlace {
    // Both write every key, in the snake_case the exports show.
    struct Inbound {
        std::int64_t linkingPages = 0;
        std::int64_t followedLinkingPages = 0;
        std::int64_t nofollowLinkingPages = 0;
        std::int64_t links = 0;
        std::int64_t followedLinks = 0;
        std::int64_t nofollowLinks = 0;
        std::int64_t viaRedirectLinks = 0;

        bool operator==(const Inbound&) const = default;
        Json toJSON() const;
        static Inbound fromJSON(const Json& json);
        static Inbound readJSON(JSONReader& in);
    };

    struct Outbound {
        std::int64_t internalLinks = 0;
        std::int64_t internalTargets = 0;
        std::int64_t nofollowInternalLinks = 0;
        std::int64_t externalLinks = 0;
        std::int64_t selfLinks = 0;

        bool operator==(const Outbound&) const = default;
        Json toJSON() const;
        static Outbound fromJSON(const Json& json);
        static Outbound readJSON(JSONReader& in);
    };

    std::vector<InternalLinkGraph::Discovery> discoveredVia; // in declaration order
    Inbound inbound;
    std::optional<Outbound> outbound;
    std::optional<std::int64_t> clickDepth;

    static PageLinkPlace of(const PageSnapshot& page, const InternalLinkGraph& graph);

    bool operator==(const PageLinkPlace&) const = default;
    // The stored form.
    Json toJSON() const;
    static PageLinkPlace fromJSON(const Json& json);
    static PageLinkPlace readJSON(JSONReader& in);
};

} // namespace vantorel
