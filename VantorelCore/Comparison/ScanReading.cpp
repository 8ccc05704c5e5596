#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/Findings/DecidingURLs.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/IssueTraits.h>
#include <VantorelCore/Page/RenderUnavailable.h>

#include <algorithm>
#include <utility>

namespace vantorel {

ScanReading::ScanReading(Role role, Extent extent, Pages pages, bool renderJavaScript,
                         RenderFailures renderFailures, ResourceCoverage resources)
    : m_role(role)
    , m_extent(extent)
    , m_pages(std::move(pages))
    , m_renderJavaScript(renderJavaScript)
    , m_renderFailures(std::move(renderFailures))
    , m_resources(std::move(resources)) {}

bool ScanReading::withholdsPage(std::int64_t statusCode) {
    return statusCode == 0 || statusCode == 401 || statusCode == 403 || statusCode == 429 ||
           (statusCode >= 500 && statusCode <= 599);
}

ScanReading::RenderFailures ScanReading::renderFailuresIn(const std::vector<Finding>& findings) {
    RenderFailures failures;
    for (const Finding& finding : findings) {
        if (finding.code == IssueCode::jsRenderFailed)
            failures.try_emplace(finding.url, isRenderingUnavailable(finding.detail)
                                                  ? RenderFailure::noBrowser
                                                  : RenderFailure::page);
    }
    return failures;
}

ScanReading::Page ScanReading::pageOf(std::int64_t statusCode, bool renderJavaScript,
                                      const RenderFailure* failure) {
    const bool tried = renderJavaScript && !withholdsPage(statusCode);
    return Page{.statusCode = statusCode,
                .rendered = tried && !failure,
                .renderTried = tried,
                .renderUnavailable = tried && failure && *failure == RenderFailure::noBrowser};
}

const ScanReading::Page* ScanReading::page(const std::string& url) const {
    const auto found = m_pages.find(url);
    return found == m_pages.end() ? nullptr : &found->second;
}

bool ScanReading::fetched(const std::string& url) const {
    return page(url) || m_extent.readWholeSite;
}

bool ScanReading::readPage(const std::string& url) const {
    if (const Page* held = page(url))
        return !withholdsPage(held->statusCode);
    return m_extent.readWholeSite;
}

bool ScanReading::renderedPage(const std::string& url) const {
    if (const Page* held = page(url))
        return held->rendered;
    return m_extent.readWholeSite && m_renderJavaScript && !m_renderFailures.contains(url);
}

bool ScanReading::judgedRendered(const std::string& url) const {
    if (const Page* held = page(url))
        return held->rendered || (held->renderTried && !held->renderUnavailable);
    const auto failure = m_renderFailures.find(url);
    return m_renderJavaScript &&
           (failure == m_renderFailures.end() || failure->second != RenderFailure::noBrowser);
}

bool ScanReading::judgedAllRendered() const {
    return m_renderJavaScript && std::ranges::none_of(m_renderFailures, [](const auto& failure) {
               return failure.second == RenderFailure::noBrowser;
           });
}

bool ScanReading::judgedAlike(const ScanReading& base, const ScanReading& head,
                              const Finding& finding) {
    const auto alike = [&](const std::string& url) {
        return base.judgedRendered(url) == head.judgedRendered(url);
    };
    switch (issueTraits(finding.code).basis) {
    case IssueBasis::page:
        return alike(finding.url);
    case IssueBasis::otherURLs:
        return alike(finding.url) && std::ranges::all_of(decidingURLs(finding).urls, alike);
    case IssueBasis::wholeCrawl:
        // Links only the rendered pages hold count in the whole link graph.
        return base.judgedAllRendered() == head.judgedAllRendered();
    default:
        // Answers, site files and resources are read alike whatever the
        // rendering; the rendering's own findings say what each scan rendered.
        return true;
    }
}

bool ScanReading::readResource(const Finding& finding, bool holdsFinding) const {
    if (!m_coverage)
        m_coverage = std::make_shared<const ResourceCheckCoverage>(
            m_resources ? m_resources() : ResourceCheckCoverage());
    // A scan that reports a resource finding checked the resource.
    if (holdsFinding || (m_role == Role::earlier && m_extent.readWholeSite))
        return !m_coverage->missedAnswer(finding);
    return m_coverage->wasChecked(finding);
}

bool ScanReading::hasRead(const Finding& finding, bool holdsFinding) const {
    const IssueTraits& traits = issueTraits(finding.code);
    switch (traits.basis) {
    case IssueBasis::page:
        return readPage(finding.url);
    // A failure the scan met is what it observed, whatever else it read.
    case IssueBasis::answer:
        return holdsFinding || fetched(finding.url);
    case IssueBasis::siteAnswer:
        return holdsFinding || m_extent.ranToEnd;
    case IssueBasis::siteFiles:
        return m_extent.ranToEnd && m_extent.readSomePage;
    case IssueBasis::rendering:
        return renderedPage(finding.url);
    case IssueBasis::renderAttempt:
        if (const Page* held = page(finding.url))
            return held->renderTried && !withholdsPage(held->statusCode);
        return m_extent.readWholeSite && m_renderJavaScript;
    case IssueBasis::otherURLs: {
        if (!readPage(finding.url))
            return false;
        const DecidingURLs deciding = decidingURLs(finding);
        // URLs nobody can list were read only where every page was.
        if (!deciding.complete && !m_extent.readWholeSite)
            return false;
        return std::ranges::all_of(deciding.urls,
                                   [&](const std::string& url) { return readPage(url); });
    }
    case IssueBasis::wholeCrawl:
        // What every page's rendered HTML decides needs every page rendered.
        return m_extent.readWholeSite &&
               (descriptor(finding.code).category != IssueCategory::javascript ||
                m_extent.renderedEveryPage);
    case IssueBasis::resourceCheck:
        return readResource(finding, holdsFinding);
    }
    return false;
}

} // namespace vantorel
