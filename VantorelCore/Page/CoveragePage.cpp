#include <VantorelCore/Page/CoveragePage.h>

namespace vantorel {

ResourceCheckCoverage::Page coveragePage(const PageSnapshot& page) {
    return {page.url,         page.finalURL,           page.statusCode,
            page.contentType, page.resourceReferences, page.truncated};
}

} // namespace vantorel
