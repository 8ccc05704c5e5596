#pragma once

// Small page snapshots for the site-model tests: only the fields a test
// sets differ from an empty record.

#include <VantorelCore/Page/PageSnapshot.h>

#include <cstdint>
#include <string>
#include <utility>

namespace vantorel::testing {

inline PageSnapshot htmlPage(std::string url, std::int64_t statusCode = 200) {
    PageSnapshot page;
    page.url = url;
    page.finalURL = std::move(url);
    page.statusCode = statusCode;
    page.contentType = "text/html";
    return page;
}

// A fetch of `url` that followed `hops` redirects to `finalURL`.
inline PageSnapshot redirectedPage(std::string url, std::string finalURL, std::size_t hops = 1,
                                   std::int64_t statusCode = 200) {
    PageSnapshot page = htmlPage(url, statusCode);
    page.finalURL = finalURL;
    for (std::size_t i = 0; i < hops; ++i)
        page.redirects.push_back(RedirectHop{.url = url, .statusCode = 301, .target = finalURL});
    return page;
}

inline PageSnapshot::Link link(std::string href, bool nofollow = false) {
    PageSnapshot::Link result;
    result.href = std::move(href);
    result.nofollow = nofollow;
    return result;
}

inline RobotsMetaTag robotsMeta(std::string content, std::string name = "robots") {
    return RobotsMetaTag{.name = std::move(name), .content = std::move(content)};
}

// The page as a rendering records it: with a served-HTML record.
inline PageSnapshot rendered(PageSnapshot page) {
    page.raw = PageSnapshot::RawHTML{};
    return page;
}

inline PageSnapshot withCanonical(PageSnapshot page, std::string href) {
    page.canonicalLinks = std::vector<CanonicalLink>{CanonicalLink{.href = std::move(href)}};
    return page;
}

} // namespace vantorel::testing
