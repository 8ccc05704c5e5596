/*
 * Copies the fields that coverage is judged by out of page snapshots, one page or a whole list in
 * the same order.
 */
#include <VantorelCore/Page/CoveragePage.h>

namespace vantorel {

ResourceCheckCoverage::Page coveragePage(const PageSnapshot& page) {
    // Matched by position, so the order here matters.
    return {page.url,         page.finalURL,           page.statusCode,
            page.contentType, page.resourceReferences, page.truncated};
}

std::vector<ResourceCheckCoverage::Page> coveragePages(const std::vector<PageSnapshot>& pages) {
    std::vector<ResourceCheckCoverage::Page> coverage;
    coverage.reserve(pages.size());
    for (const PageSnapshot& page : pages)
        coverage.push_back(coveragePage(page));
    return coverage;
}

} // namespace vantorel
