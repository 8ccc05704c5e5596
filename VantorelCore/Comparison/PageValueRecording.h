#pragma once

// What one scan recorded for its pages at all: scans stored before the
// snapshot recorded canonical link elements or robots meta tags one by one
// cannot tell a missing canonical or noindex from one they did not record.

#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

struct PageValueRecording {
    bool canonicalLinks = false; // some snapshot has canonicalLinks
    bool robotsMetaTags = false; // some snapshot has robotsMetaTags

    // Over the scan's whole page list; an empty list records neither.
    static PageValueRecording make(const std::vector<PageSnapshot>& pages);

    bool operator==(const PageValueRecording&) const = default;
};

} // namespace vantorel
