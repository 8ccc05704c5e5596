#pragma once

// Where every link pointing at one page comes from, as its row keeps it
// (the pages table's inbound column), so that a reader showing that page's
// inbound links reads only the rows of the pages they are on, not every
// page to build the link graph. An origin names its source page by its
// position in the scan's pages (the ordinal column).
//
// The form: a compact array of [source ordinal, link position, nofollow]
// arrays in the graph's order, nofollow 0 for a followed link, 1 for its
// rel, 2 for its page, with the redirecting URL as a fourth member on a link
// listed under a redirect's final URL.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::StoredInboundLinks {

using Origins = std::vector<InternalLinkGraph::OccurrenceOrigin>;

std::string jsonText(const Origins& origins);
// The first `count` origins (all when the list is shorter); the text after
// them is not read. Nothing for a text that is not that form up to there.
std::optional<Origins> fromJSONText(std::string_view text,
                                    std::size_t count = std::numeric_limits<std::size_t>::max());

} // namespace vantorel::StoredInboundLinks
