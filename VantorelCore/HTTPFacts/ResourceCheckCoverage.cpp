#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>

#include <algorithm>

namespace vantorel {

namespace {

enum class CoverageTest { broken, redirected, stylesheetLarge };

CoverageTest testFor(IssueCode code, ResourceReference::Kind kind) {
    if (code == IssueCode::stylesheetLarge)
        return CoverageTest::stylesheetLarge;
    const auto codes = issueCodes(kind);
    if (code == codes.broken || code == codes.pageBroken)
        return CoverageTest::broken;
    return CoverageTest::redirected;
}

bool passes(const ResourceCheck& record, CoverageTest test) {
    switch (test) {
    case CoverageTest::broken:
        return record.outcome == ResourceCheckOutcome::ok ||
               record.outcome == ResourceCheckOutcome::httpError;
    case CoverageTest::redirected:
        return record.isRedirected() || record.isAnswered();
    case CoverageTest::stylesheetLarge:
        return record.outcome == ResourceCheckOutcome::httpError ||
               (record.outcome == ResourceCheckOutcome::ok && !record.isRedirected() &&
                record.size == ResourceSize::exact);
    }
    return false;
}

} // namespace

bool ResourceCheckCoverage::Page::hasHTMLContentType() const {
    return contentType && (*contentType == "text/html" || *contentType == "application/xhtml+xml");
}

std::vector<ResourceCheckCoverage::Page>
ResourceCheckCoverage::eligiblePages(const std::vector<Page>& pages, const URL& startURL,
                                     CrawlScope scope) {
    std::vector<Page> eligible;
    for (const auto& page : pages) {
        if (page.statusCode < 200 || page.statusCode > 299 || !page.hasHTMLContentType() ||
            !page.resourceReferences)
            continue;
        const auto finalURL = URL::parse(page.finalURL);
        if (!finalURL || !contains(scope, *finalURL, startURL))
            continue;
        eligible.push_back(page);
    }
    std::ranges::stable_sort(eligible, {}, &Page::url);
    return eligible;
}

ResourceCheckCoverage::ResourceCheckCoverage(const std::optional<ResourceCheckReport>& report,
                                             const std::vector<Page>& scanPages,
                                             const URL& startURL, CrawlScope scope)
    : ran(report.has_value()) {
    if (!report)
        return;
    for (const auto& record : report->results)
        byURL.try_emplace(record.url, record);
    for (auto& page : eligiblePages(scanPages, startURL, scope))
        pages.try_emplace(page.url, std::move(page));
}

bool ResourceCheckCoverage::wasChecked(const Finding& finding) const {
    const auto resource = resourceKind(finding.code);
    if (!resource)
        return true;
    if (!ran)
        return false;
    const auto test = testFor(finding.code, resource->kind);

    if (!resource->pageLevel) {
        const auto record = byURL.find(finding.url);
        return record != byURL.end() && passes(record->second, test);
    }

    const auto page = pages.find(finding.url);
    if (page == pages.end())
        return false;
    if (page->second.truncated &&
        std::ranges::find(*page->second.truncated, Truncation::resources) !=
            page->second.truncated->end())
        return false;
    if (!page->second.resourceReferences)
        return true;
    for (const auto& reference : *page->second.resourceReferences) {
        if (reference.kind != resource->kind)
            continue;
        const auto record = byURL.find(reference.url);
        if (record == byURL.end() || !passes(record->second, test))
            return false;
    }
    return true;
}

bool ResourceCheckCoverage::missedAnswer(const Finding& finding) const {
    const auto resource = resourceKind(finding.code);
    if (!resource || !ran)
        return false;
    const auto test = testFor(finding.code, resource->kind);
    const auto missed = [&](const std::string& url) {
        const auto record = byURL.find(url);
        return record != byURL.end() && !passes(record->second, test);
    };
    if (!resource->pageLevel)
        return missed(finding.url);
    const auto page = pages.find(finding.url);
    if (page == pages.end() || !page->second.resourceReferences)
        return false;
    return std::ranges::any_of(*page->second.resourceReferences,
                               [&](const ResourceReference& reference) {
                                   return reference.kind == resource->kind && missed(reference.url);
                               });
}

} // namespace vantorel
