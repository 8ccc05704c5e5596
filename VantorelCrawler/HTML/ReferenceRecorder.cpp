#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelCrawler/HTML/ExtractorText.h>
#include <VantorelCrawler/HTML/InlineCSS.h>
#include <VantorelCrawler/HTML/ReferenceRecorder.h>

namespace vantorel::HTMLExtractor {

namespace {

// Values seen per resource slot before the reader stops looking: a page
// cannot make it resolve millions of references.
constexpr std::int64_t valuesSeenPerResource = 20;

bool startsWithIgnoringASCIICase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c | 0x20);
        if (c != lowerPrefix[i])
            return false;
    }
    return true;
}

} // namespace

const PlainLinkResolver& ReferenceRecorder::plainLinks() {
    if (!m_plainLinks)
        m_plainLinks.emplace(base());
    return *m_plainLinks;
}

std::optional<std::string> ReferenceRecorder::resolved(std::string_view reference) {
    if (auto link = plainLinks().resolve(reference))
        return std::move(link->absoluteString);
    if (const auto url = SiteURL::resolve(reference, base()))
        return url->absoluteString();
    return std::nullopt;
}

std::optional<bool> ReferenceRecorder::afterMetaPolicy() const {
    if (m_extract.upgradesInsecureRequests)
        return true;
    return std::nullopt;
}

void ReferenceRecorder::addResource(std::string_view value, ResourceReference::Kind kind,
                                    std::string_view element, std::string_view attribute,
                                    std::optional<bool> imageSet, std::optional<bool> crossOrigin) {
    const std::string_view written = trimmed(value);
    for (const std::string_view scheme : {"data:", "blob:", "javascript:"}) {
        if (startsWithIgnoringASCIICase(written, scheme))
            return; // inline or script content, not a request
    }
    ++m_resourceValuesSeen;
    if (m_resourceValuesSeen > saturatingMultiply(valuesSeenPerResource, m_limits.resources) ||
        written.size() > maxURLBytes) {
        m_extract.truncated.insert(Truncation::resources);
        return;
    }
    std::optional<std::string> url = resolved(written);
    if (!url)
        return;
    if (url->size() > maxURLBytes) {
        m_extract.truncated.insert(Truncation::resources);
        return;
    }
    // The normal form's scheme is lower case.
    const bool plainHTTP = url->starts_with("http:");
    ResourceReference reference{
        .url = std::move(*url),
        .kind = kind,
        .element = std::string(element),
        .attribute = std::string(attribute),
        .imageSet = imageSet,
        .crossOrigin = crossOrigin,
        .source = std::nullopt,
        .afterMetaPolicy = afterMetaPolicy(),
    };
    std::string key = reference.identityKey();
    if (m_resourceKeys.contains(key))
        return;
    // Insecure references keep their own room, so secure ones never crowd
    // them out.
    const auto recorded = static_cast<std::int64_t>(m_extract.resources.size());
    if (plainHTTP) {
        if (m_httpResourcesRecorded >= m_limits.resources) {
            m_extract.truncated.insert(Truncation::resources);
            return;
        }
        ++m_httpResourcesRecorded;
    } else if (recorded - m_httpResourcesRecorded >= m_limits.resources) {
        m_extract.truncated.insert(Truncation::resources);
        return;
    }
    m_resourceKeys.insert(std::move(key));
    m_extract.resources.push_back(std::move(reference));
}

void ReferenceRecorder::addHTTPSubresource(std::string_view value, HTTPSubresource::Kind kind,
                                           std::string_view element, std::string_view attribute,
                                           std::optional<std::string> destination,
                                           std::optional<bool> crossOrigin) {
    const std::string_view written = trimmed(value);
    if (written.empty())
        return;
    std::optional<std::string> url = resolved(written);
    if (!url || !url->starts_with("http:"))
        return;
    if (written.size() > maxURLBytes || url->size() > maxURLBytes) {
        m_extract.truncated.insert(Truncation::httpSubresources);
        return;
    }
    HTTPSubresource subresource{
        .url = std::move(*url),
        .kind = kind,
        .element = std::string(element),
        .attribute = std::string(attribute),
        .destination = std::move(destination),
        .crossOrigin = crossOrigin,
        .source = std::nullopt,
        .afterMetaPolicy = afterMetaPolicy(),
    };
    std::string key = subresource.deduplicationKey();
    if (m_subresourceKeys.contains(key))
        return;
    if (static_cast<std::int64_t>(m_extract.httpSubresources.size()) >= maxHTTPSubresources) {
        m_extract.truncated.insert(Truncation::httpSubresources);
        return;
    }
    m_subresourceKeys.insert(std::move(key));
    m_extract.httpSubresources.push_back(std::move(subresource));
}

void ReferenceRecorder::addCSSSubresources(std::string_view css, std::string_view element,
                                           bool isStyleAttribute) {
    // A text over the budget is skipped without charging it, so a later,
    // shorter one may still fit.
    const auto length = static_cast<std::int64_t>(css.size());
    if (m_cssBytesScanned + length > maxCSSBytes) {
        m_extract.truncated.insert(Truncation::httpSubresources);
        return;
    }
    m_cssBytesScanned += length;
    for (auto& reference : InlineCSS::references(css, isStyleAttribute)) {
        const std::string attribute = isStyleAttribute ? std::string("style") : reference.place;
        addHTTPSubresource(reference.value, reference.kind, element, attribute, std::nullopt,
                           std::nullopt);
    }
}

} // namespace vantorel::HTMLExtractor
