#pragma once

// Records what a document loads: the images, scripts and stylesheets it
// refers to, and the subresources it loads over plain http (media, posters,
// tracks, preloads and inline CSS references), each with its filters, size
// limits, quotas and de-duplication. Rejections are silent unless a limit
// caused them; those mark the list in Extract::truncated.

#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/PageFacts/HTTPSubresource.h>
#include <VantorelCore/Site/PlainLinkResolver.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vantorel::HTMLExtractor {

class ReferenceRecorder {
public:
    ReferenceRecorder(Extract& extract, const URL& pageURL, const Limits& limits)
        : m_extract(extract)
        , m_pageURL(pageURL)
        , m_limits(limits) {}

    // References resolve against the document base once there is one, else
    // against the page URL.
    void setDocumentBase(URL base) {
        m_documentBase = std::move(base);
        m_plainLinks.reset();
    }
    bool hasDocumentBase() const { return m_documentBase.has_value(); }
    const URL& base() const { return m_documentBase ? *m_documentBase : m_pageURL; }

    // The plain paths most references are, resolved against the base
    // without a whole parse; made on first use, again once the base is set.
    const PlainLinkResolver& plainLinks();
    // SiteURL::resolve(reference, base())'s absolute string, by way of
    // plainLinks() where it answers.
    std::optional<std::string> resolved(std::string_view reference);

    void addResource(std::string_view value, ResourceReference::Kind kind, std::string_view element,
                     std::string_view attribute, std::optional<bool> imageSet,
                     std::optional<bool> crossOrigin);

    // Only plain-http URLs are recorded.
    void addHTTPSubresource(std::string_view value, HTTPSubresource::Kind kind,
                            std::string_view element, std::string_view attribute,
                            std::optional<std::string> destination,
                            std::optional<bool> crossOrigin);

    // Scans the CSS of a style element (its text) or of a style attribute
    // (its value) within the document's CSS budget.
    void addCSSSubresources(std::string_view css, std::string_view element, bool isStyleAttribute);

    std::int64_t cssBytesScanned() const { return m_cssBytesScanned; }

private:
    std::optional<bool> afterMetaPolicy() const;

    Extract& m_extract;
    const URL& m_pageURL;
    const Limits& m_limits;
    std::optional<URL> m_documentBase;
    std::optional<PlainLinkResolver> m_plainLinks;

    std::int64_t m_resourceValuesSeen = 0;
    std::int64_t m_httpResourcesRecorded = 0;
    std::unordered_set<std::string> m_resourceKeys;
    std::unordered_set<std::string> m_subresourceKeys;
    std::int64_t m_cssBytesScanned = 0;
};

} // namespace vantorel::HTMLExtractor
