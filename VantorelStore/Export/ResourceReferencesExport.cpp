/*
 * Lists the resources a page refers to and marks the ones that are mixed content, as JSON or as
 * two CSV cells. The list is bounded by the view's limit, but the counts cover every recorded
 * reference. The list and the count share one mixed-content test, which keeps them consistent.
 * Pages without recorded references take a separate path that gives absent values instead of
 * zeros.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/PageTruncation.h>
#include <VantorelStore/Export/ResourceReferencesExport.h>

#include <algorithm>

namespace vantorel {

namespace {

// Mixed content needs an https page: asked once, so that a page with a
// thousand references parses its own URL only once more per reference.
bool mayHoldMixedContent(const PageSnapshot& page) {
    // The final URL is used because it is the address the content came from after redirects. One
    // that does not parse counts as not https, so nothing on that page is marked mixed.
    // Lowercasing lets a scheme written as HTTPS match too.
    const auto url = URL::parse(page.finalURL);
    return url && Text::asciiLowercased(url->scheme()) == "https";
}

bool isMixed(const PageSnapshot& page, bool httpsPage, const ResourceReference& reference) {
    // The flag is tested first, so on a page that is not https no reference reaches the costlier
    // URL comparison.
    return httpsPage && MixedContent::isMixed(reference.url, page.finalURL);
}

// The reference list is dereferenced without a test, so callers must first make sure it was
// recorded.
std::int64_t mixedCount(const PageSnapshot& page) {
    const bool httpsPage = mayHoldMixedContent(page);
    return std::ranges::count_if(*page.resourceReferences, [&](const ResourceReference& ref) {
        return isMixed(page, httpsPage, ref);
    });
}

} // namespace

Json ResourceReferencesExport::Reference::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "kind", kind);
    ExportJSON::put(json, "element", element);
    ExportJSON::put(json, "attribute", attribute);
    ExportJSON::put(json, "image_set", imageSet);
    ExportJSON::put(json, "cross_origin", crossOrigin);
    ExportJSON::put(json, "reference_source", referenceSource);
    ExportJSON::put(json, "mixed_content", mixedContent);
    ExportJSON::put(json, "browser_handling", browserHandling);
    return json;
}

// Raising a negative limit to zero here lets the later code cast it to an unsigned size and
// subtract it without further checks.
ResourceReferencesExport::ResourceReferencesExport(const PageSnapshot& page, std::int64_t limit)
    : m_page(&page)
    , m_limit(std::max<std::int64_t>(limit, 0)) {}

std::optional<std::vector<ResourceReferencesExport::Reference>>
ResourceReferencesExport::listedReferences() const {
    const auto& references = m_page->resourceReferences;
    if (!references)
        return std::nullopt;
    const bool httpsPage = mayHoldMixedContent(*m_page);
    // With 10 references, a limit of 3 lists 3 and a limit of 20 lists all 10. The comparison is
    // made in signed 64-bit and only the result, which cannot be negative, is cast.
    const auto listed =
        static_cast<std::size_t>(std::min<std::int64_t>(m_limit, references->size()));
    std::vector<Reference> result;
    result.reserve(listed);
    for (std::size_t i = 0; i < listed; ++i) {
        const ResourceReference& reference = (*references)[i];
        Reference entry{.url = reference.url,
                        .kind = reference.kind,
                        .element = reference.element,
                        .attribute = reference.attribute,
                        .imageSet = reference.imageSet,
                        .crossOrigin = reference.crossOrigin,
                        .referenceSource = reference.source,
                        .mixedContent = isMixed(*m_page, httpsPage, reference)};
        // Handling is worked out only for mixed references and depends on the page's upgrade
        // policy; for others it stays absent.
        if (entry.mixedContent)
            entry.browserHandling =
                MixedContent::classify(reference, m_page->upgradeInsecureRequests).handling;
        result.push_back(std::move(entry));
    }
    return result;
}

// The cells must stay in the order of csvHeaders, and both branches must give as many cells as
// there are headers, or later columns of the row would shift.
std::vector<std::string> ResourceReferencesExport::csvCells(const PageSnapshot& page) {
    if (!page.resourceReferences)
        return std::vector<std::string>(csvHeaders.size());
    return {Text::integerText(static_cast<std::int64_t>(page.resourceReferences->size())),
            Text::integerText(mixedCount(page))};
}

// Pages are compared by content and not by address, so views of two equal pages are equal. Both
// pages must still be alive. The cheap limit test comes first and can spare the page comparison.
bool ResourceReferencesExport::operator==(const ResourceReferencesExport& other) const {
    return m_limit == other.m_limit && *m_page == *other.m_page;
}

Json ResourceReferencesExport::toJSON() const {
    const auto& references = m_page->resourceReferences;
    std::optional<std::int64_t> count;
    std::optional<std::int64_t> mixed;
    std::optional<std::int64_t> omitted;
    if (references) {
        count = static_cast<std::int64_t>(references->size());
        mixed = mixedCount(*m_page);
        // With 10 references and a limit of 3 this gives 7; with a limit of 20 the difference is
        // negative and is raised to 0. The mixed count above includes the references omitted here.
        omitted = std::max<std::int64_t>(*count - m_limit, 0);
    }
    Json json = Json::object();
    ExportJSON::put(json, "recorded", references.has_value());
    ExportJSON::put(json, "references", listedReferences());
    ExportJSON::put(json, "reference_count", count);
    ExportJSON::put(json, "mixed_content_count", mixed);
    ExportJSON::put(json, "references_omitted", omitted);
    // This tells whether the crawl itself cut the list, which is separate from the references
    // omitted by this view's limit: either can occur without the other.
    ExportJSON::put(json, "capped", wasTruncated(*m_page, Truncation::resources));
    ExportJSON::put(json, "upgrade_insecure_requests", m_page->upgradeInsecureRequests);
    return json;
}

} // namespace vantorel
