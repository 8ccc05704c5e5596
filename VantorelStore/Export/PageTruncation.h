#pragma once

#include <VantorelCore/Page/PageSnapshot.h>

#include <algorithm>

namespace vantorel {

// Whether the crawl cut the page's list of this kind at its limit.
inline bool wasTruncated(const PageSnapshot& page, Truncation kind) {
    return page.truncated && std::ranges::find(*page.truncated, kind) != page.truncated->end();
}

} // namespace vantorel
