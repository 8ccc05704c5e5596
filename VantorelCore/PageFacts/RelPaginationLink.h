#pragma once

// One rel="next" / rel="prev" pagination link of a page, from a <link>
// element or the HTTP Link header.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace vantorel {

struct RelPaginationLink {
    enum class Place { linkElement, httpLinkHeader };

    std::string rel; // "next" or "prev"
    std::string
        href; // resolved, or the trimmed href cut to 300 characters when it does not resolve
    Place place = Place::linkElement;

    bool operator==(const RelPaginationLink&) const = default;

    static constexpr std::int64_t maxPerPage = 20;

    // "next" when the lower-cased rel tokens hold next (it wins), "prev" for
    // prev or previous, nothing otherwise.
    static std::optional<std::string>
    paginationRel(const std::set<std::string, std::less<>>& relTokens);

    Json toJSON() const;
    static RelPaginationLink fromJSON(const Json& json);
};

template <>
struct EnumTable<RelPaginationLink::Place> {
    static constexpr std::array entries{
        EnumEntry{RelPaginationLink::Place::linkElement, "link_element"},
        EnumEntry{RelPaginationLink::Place::httpLinkHeader, "http_link_header"},
    };
};

} // namespace vantorel
