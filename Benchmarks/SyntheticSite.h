#pragma once

// A synthetic site for the link benchmarks: `pageCount` pages with 100 links
// each, a chain from the home page so that click depths run deep, the rest
// spread over the site by a fixed pseudo-random sequence, a few external
// links, and one page in fifty reached through a redirect. Nofollow links
// point at random pages, or, as a site template's do, at three account
// pages.

#include <VantorelCore/Page/PageSnapshot.h>

#include <cstdint>
#include <string>
#include <vector>

namespace synthetic_site {

inline constexpr std::int64_t linksPerPage = 100;

enum class Nofollow { random, accountPages };

inline std::string pageURL(std::int64_t index) {
    return index == 0 ? "https://example.com/"
                      : "https://example.com/page/" + std::to_string(index);
}

inline std::vector<vantorel::PageSnapshot> pages(std::int64_t pageCount,
                                                 Nofollow nofollow = Nofollow::random) {
    using vantorel::PageSnapshot;
    std::vector<PageSnapshot> pages;
    pages.reserve(static_cast<std::size_t>(pageCount + pageCount / 50 + 1));
    std::uint64_t random = 0x9E3779B97F4A7C15u;
    const auto next = [&random] {
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        return random;
    };
    for (std::int64_t index = 0; index < pageCount; ++index) {
        PageSnapshot page;
        page.url = page.finalURL = pageURL(index);
        page.statusCode = 200;
        page.contentType = "text/html";
        page.links.reserve(linksPerPage);
        for (std::int64_t position = 0; position < linksPerPage; ++position) {
            PageSnapshot::Link link;
            if (position == 0) {
                link.href = pageURL((index + 1) % pageCount);
            } else if (position % 25 == 0) {
                link.href = "https://other.example/" + std::to_string(next() % 1000);
            } else if (position % 40 == 0) {
                link.href =
                    "https://example.com/moved/" + std::to_string(next() % (pageCount / 50 + 1));
            } else if (nofollow == Nofollow::accountPages && position % 33 == 0) {
                link.href = pageURL(1 + position / 33);
                link.nofollow = true;
            } else {
                link.href = pageURL(
                    static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(pageCount)));
                link.nofollow = nofollow == Nofollow::random && position % 33 == 0;
            }
            link.anchorText = "Link " + std::to_string(position);
            page.links.push_back(std::move(link));
        }
        pages.push_back(std::move(page));
    }
    for (std::int64_t moved = 0; moved <= pageCount / 50; ++moved) {
        PageSnapshot page;
        page.url = "https://example.com/moved/" + std::to_string(moved);
        page.finalURL = pageURL(moved * 50 % pageCount);
        page.statusCode = 200;
        page.contentType = "text/html";
        page.redirects.push_back({.url = page.url, .statusCode = 301, .target = page.finalURL});
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace synthetic_site
