#pragma once

// A noindex or nofollow declared both in a robots meta element and in an
// X-Robots-Tag header for the same search crawler.

#include <VantorelCore/PageFacts/RobotsDirectives.h>
#include <VantorelCore/Robots/SearchCrawler.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct DirectiveRedundancy {
    std::string directive;                // "noindex" or "nofollow"
    std::vector<SearchCrawler> crawlers;  // never empty, googlebot before bingbot
    std::vector<RobotsStatement> meta;    // declaring meta statements reaching those crawlers
    std::vector<RobotsStatement> headers; // declaring header statements reaching them

    bool operator==(const DirectiveRedundancy&) const = default;

    static constexpr std::array<std::string_view, 2> comparedDirectives{"noindex", "nofollow"};

    // At most one entry per compared directive, in that order.
    static std::vector<DirectiveRedundancy> find(const RobotsDirectives& directives);
};

} // namespace vantorel
