#pragma once

// The one-pass fact extractor of an HTML document: every page fact a page
// snapshot holds, read from the tokens of one decoded document within fixed
// limits. The crawler calls it for the served HTML of every page and again
// for the rendered document of a rendered page, with the same limits.

#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Page/PageTypeFacts.h>
#include <VantorelCore/Page/SocialTag.h>
#include <VantorelCore/Page/WordCount.h>
#include <VantorelCore/PageFacts/CanonicalLink.h>
#include <VantorelCore/PageFacts/DocumentFacts.h>
#include <VantorelCore/PageFacts/EmailProtectionMarkup.h>
#include <VantorelCore/PageFacts/FrameReference.h>
#include <VantorelCore/PageFacts/HTTPSubresource.h>
#include <VantorelCore/PageFacts/LoadMoreControl.h>
#include <VantorelCore/PageFacts/MetaRefresh.h>
#include <VantorelCore/PageFacts/NavigationElement.h>
#include <VantorelCore/PageFacts/RelPaginationLink.h>
#include <VantorelCore/PageFacts/RobotsMetaTag.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::HTMLExtractor {

// The caps of the lists a document can grow without bound. An item is kept
// while its list holds fewer than the cap; the first one that finds the list
// full is dropped and marks the list in Extract::truncated, and so is every
// later one. The defaults are the crawl settings' defaults.
struct Limits {
    std::int64_t links = 10000;
    std::int64_t images = 1000;
    std::int64_t headings = 1000;
    std::int64_t jsonLD = 64;
    std::int64_t hreflang = 1000;
    std::int64_t canonicals = 64; // canonicalHrefs and canonicalLinks alike
    std::int64_t robotsMeta = 64; // robotsMetaTags
    std::int64_t socialTags = 200;
    std::int64_t resources = 1000; // per scheme: http and the others each have this room
    std::int64_t navigation = 500;
    bool structuredDataVisibility = true; // whether the visibility check runs

    bool operator==(const Limits&) const = default;
};

// Fixed caps that are not settings.
inline constexpr std::int64_t maxDocumentFactValues = 8; // titles, meta descriptions
inline constexpr std::int64_t maxHTTPSubresources = 200;
inline constexpr std::int64_t maxCSSBytes = 1048576;       // inline CSS scanned per document
inline constexpr std::int64_t maxVisibilityText = 1000000; // characters kept for the check
inline constexpr std::size_t maxURLBytes = 2048;

// The facts of one document. Every `source` of the items it records is
// absent: telling served from rendered items apart is the crawler's business.
struct Extract {
    // The first title element's text, white space collapsed; empty when it
    // had none; absent when the document has no title start tag.
    std::optional<std::string> title;
    std::optional<std::string> metaDescription; // the first one's content, as written
    std::vector<std::string> robotsMeta;        // robots and googlebot contents, as written
    std::vector<RobotsMetaTag> robotsMetaTags;
    std::vector<std::string> canonicalHrefs; // trimmed, never resolved
    std::vector<CanonicalLink> canonicalLinks;
    std::map<std::string, std::string> openGraph; // "og:" keys; the first element wins
    std::vector<PageSnapshot::Heading> headings;
    std::vector<PageSnapshot::Image> images;
    std::vector<PageSnapshot::Link> links; // crawlable a and area links
    std::vector<PageSnapshot::HreflangAlternate> hreflang;
    std::vector<std::string> jsonLD; // trimmed texts of non-empty JSON-LD scripts
    std::int64_t textLength = 0;     // characters of visible text, runs collapsed
    // 16 lower-case hexadecimal digits of the visible text's FNV-1a hash;
    // absent when there is no visible text.
    std::optional<std::string> contentHash;
    WordCount wordCount;
    std::optional<EmailProtectionMarkup> emailProtection;
    std::optional<MetaRefresh> metaRefresh; // the first usable one
    DocumentFacts documentFacts;
    std::vector<SocialTag> socialTags;
    std::vector<ResourceReference> resources;
    // A live meta Content-Security-Policy in the head declared
    // upgrade-insecure-requests (so far, while the walk runs).
    bool upgradesInsecureRequests = false;
    PageTypeFacts pageTypeFacts;
    std::vector<NavigationElement> navigation;
    std::vector<RelPaginationLink> relPagination;  // at most 20
    std::vector<LoadMoreControl> loadMoreControls; // at most 20
    std::vector<FrameReference> httpFrames;        // at most 50
    std::vector<HTTPSubresource> httpSubresources; // at most 200
    // The lists that reached a cap; never `body`, which the crawler adds.
    std::set<PageSnapshot::Truncation> truncated;

    bool operator==(const Extract&) const = default;
};

// The facts of a decoded document. `pageURL` is the absolute URL of the
// fetched page, which every page-relative reference resolves against. Never
// fails: any text, an empty one too, gives an extract.
Extract extract(std::string_view document, const URL& pageURL, const Limits& limits = {});

} // namespace vantorel::HTMLExtractor
