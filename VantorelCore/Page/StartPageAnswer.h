#pragma once

// What a scan's start page answered, as far as it lets the scan read the
// site. A scan reaches the site's pages through its start page (and the
// sitemaps), so a start page that withheld itself or led nowhere leaves a
// scan that ran to its end with nothing of the site. One rule for that,
// shared by the overview's leads and the comparison of two scans.

#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <string_view>

namespace vantorel {

enum class StartPageAnswer {
    noResponse, // no HTTP response came
    withheld,   // 401, 403, 429 or 5xx: the answer says nothing of the page
    // An answer, but no page of the site: a redirect that ends outside the
    // scan's scope or never ends (a loop, too many hops, no usable
    // Location), 404, 410 or another 4xx.
    ledNowhere,
    page, // a 2xx response within the scan's scope
};

// By the start page's status and whether its final URL lies in the scan's
// scope; the status comes first, so a redirect that ends on a 403 outside
// the scope is withheld.
StartPageAnswer startPageAnswer(std::int64_t statusCode, bool endsInScope);
// The same by the start page's status and final URL, against the scope of a
// scan that started at `startURL`; a final URL that does not parse leads to
// no page the crawl could queue.
StartPageAnswer startPageAnswer(std::int64_t statusCode, std::string_view finalURL,
                                CrawlScope scope, const URL& startURL);
// The same, read off the start page's record.
StartPageAnswer startPageAnswer(const PageSnapshot& start, CrawlScope scope, const URL& startURL);

} // namespace vantorel
