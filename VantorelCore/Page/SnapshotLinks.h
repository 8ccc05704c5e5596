#pragma once

// A stored page snapshot's first links and its final URL, read from its
// text without decoding the rest: what quoting a few of its links needs,
// where a page links to a shown page from a hundred others.

#include <VantorelCore/Page/PageSnapshot.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct SnapshotLinks {
    std::string finalURL;
    std::vector<PageSnapshot::Link> links; // the page's first ones

    // The first `count` links (all when the page has fewer) as the whole
    // snapshot's reader reads them; the text after them is not read. Nothing
    // where the text up to there is not JSON or those members do not read,
    // for the caller to read the whole snapshot and give its error.
    static std::optional<SnapshotLinks> fromStoredText(std::string_view text, std::size_t count);

    bool operator==(const SnapshotLinks&) const = default;
};

} // namespace vantorel
