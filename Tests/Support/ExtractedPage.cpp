#include <Tests/Support/ExtractedPage.h>

namespace vantorel::testing {

PageSnapshot servedPageSnapshot(const HTMLExtractor::Extract& extract, const URL& url) {
    std::optional<std::vector<Truncation>> truncated;
    if (!extract.truncated.empty())
        truncated.emplace(extract.truncated.begin(), extract.truncated.end());
    return PageSnapshot{
        .url = url.absoluteString(),
        .finalURL = url.absoluteString(),
        .statusCode = 200,
        .contentType = "text/html",
        .title = extract.title,
        .metaDescription = extract.metaDescription,
        .robotsMeta = extract.robotsMeta,
        .canonicalHrefs = extract.canonicalHrefs,
        .openGraph = extract.openGraph,
        .headings = extract.headings,
        .images = extract.images,
        .links = extract.links,
        .hreflang = extract.hreflang,
        .jsonLD = extract.jsonLD,
        .truncated = truncated,
        .textLength = extract.textLength,
        .emailProtection = extract.emailProtection,
        .canonicalLinks = extract.canonicalLinks,
        .contentHash = extract.contentHash,
        .robotsMetaTags = extract.robotsMetaTags,
        .metaRefresh = extract.metaRefresh,
        .documentFacts = extract.documentFacts,
        .socialTags = extract.socialTags,
        .wordCount = extract.wordCount,
        .resourceReferences = extract.resources,
        .pageTypeFacts = extract.pageTypeFacts,
        .navigationElements = extract.navigation,
        .pageHygiene =
            PageHygieneFacts{extract.relPagination, extract.loadMoreControls, extract.httpFrames},
        .httpSubresources = extract.httpSubresources,
    };
}

} // namespace vantorel::testing
