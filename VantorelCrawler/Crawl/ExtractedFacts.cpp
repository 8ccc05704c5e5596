#include <VantorelCrawler/Crawl/ExtractedFacts.h>

#include <type_traits>
#include <utility>

namespace vantorel {

namespace {

template <typename Record>
void takeFacts(Record& record, HTMLExtractor::Extract& extract,
               const std::vector<HreflangAlternate>& headerAlternates) {
    record.title = std::move(extract.title);
    record.metaDescription = std::move(extract.metaDescription);
    record.robotsMeta = std::move(extract.robotsMeta);
    record.robotsMetaTags = std::move(extract.robotsMetaTags);
    record.canonicalHrefs = std::move(extract.canonicalHrefs);
    record.canonicalLinks = std::move(extract.canonicalLinks);
    record.headings = std::move(extract.headings);
    record.jsonLD = std::move(extract.jsonLD);
    record.textLength = extract.textLength;
    record.emailProtection = std::move(extract.emailProtection);
    record.metaRefresh = std::move(extract.metaRefresh);
    record.documentFacts = std::move(extract.documentFacts);
    record.socialTags = std::move(extract.socialTags);
    record.wordCount = std::move(extract.wordCount);
    record.hreflang = std::move(extract.hreflang);
    record.hreflang.insert(record.hreflang.end(), headerAlternates.begin(), headerAlternates.end());
    if constexpr (std::is_same_v<Record, PageSnapshot>) {
        record.openGraph = std::move(extract.openGraph);
        record.images = std::move(extract.images);
        record.contentHash = std::move(extract.contentHash);
    }
}

} // namespace

void takeExtractedFacts(PageSnapshot& page, HTMLExtractor::Extract& extract,
                        const std::vector<HreflangAlternate>& headerAlternates) {
    takeFacts(page, extract, headerAlternates);
}

void takeExtractedFacts(PageSnapshot::RawHTML& servedHTML, HTMLExtractor::Extract& extract,
                        const std::vector<HreflangAlternate>& headerAlternates) {
    takeFacts(servedHTML, extract, headerAlternates);
}

std::vector<RelPaginationLink>
takePagination(HTMLExtractor::Extract& extract,
               const std::vector<RelPaginationLink>& headerPagination) {
    std::vector<RelPaginationLink> pagination = std::move(extract.relPagination);
    pagination.insert(pagination.end(), headerPagination.begin(), headerPagination.end());
    if (static_cast<std::int64_t>(pagination.size()) > RelPaginationLink::maxPerPage)
        pagination.resize(RelPaginationLink::maxPerPage);
    return pagination;
}

} // namespace vantorel
