#pragma once

// Reviews and ratings that a site publishes about its own organization: an
// organization whose url is the site's home page and that carries, or is the
// subject of, review or rating markup.

#include <VantorelCore/StructuredData/GoogleStructuredData.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantorel::GoogleStructuredData {

struct SelfServing {
    std::string path;               // the organization entity's path
    std::vector<std::string> types; // its types, in their order
    std::string url;                // its url value that designates the site, as written
    std::string siteURL;            // that url's root: scheme://host/
    // Among "aggregateRating", "itemReviewed", "review", "reviews"; sorted, each once.
    std::vector<std::string> ratingProperties;

    bool operator==(const SelfServing&) const = default;
};

// Empty when the site address does not parse as an absolute address with a host.
std::vector<SelfServing> selfServingReviews(const StructuredDataDocument& document,
                                            std::string_view siteURL);

// The url value, resolved against the site address, is the site's home page:
// http or https, the site host (a leading "www." aside), path empty or "/",
// no query.
bool isSiteHomeURL(std::string_view url, std::string_view siteHost, std::string_view siteURL);

} // namespace vantorel::GoogleStructuredData
