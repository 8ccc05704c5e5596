#pragma once

// A sitemap that was discovered but not requested: the crawl reads at most
// a configured number of sitemaps, or it stopped first.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>

#include <cstdint>
#include <string>

namespace vantorel {

struct SitemapReference {
    // At most this many unread sitemaps are listed; the crawl facts count them all.
    static constexpr std::int64_t maxListed = 1000;

    std::string url;
    SitemapFact::Source source = SitemapFact::Source::sitemapIndex;

    bool operator==(const SitemapReference&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "url", url);
        json::put(json, "source", source);
        return json;
    }
    static SitemapReference fromJSON(const Json& json) {
        return SitemapReference{
            .url = json::required<std::string>(json, "url"),
            .source = json::required<SitemapFact::Source>(json, "source"),
        };
    }
};

} // namespace vantorel
