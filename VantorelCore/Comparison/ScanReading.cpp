/*
 * Answers what one scan read, from its pages, extent, links and resource checks. Most questions
 * rest on the page map, where a URL that is not found means the scan does not hold the page. The
 * link graph and the resource coverage cost more, so they are consulted only after cheaper tests
 * or on first need.
 */
#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>

#include <algorithm>
#include <utility>

namespace vantorel {

ScanReading::ScanReading(Role role, Extent extent, std::string startURL, Pages pages,
                         bool renderJavaScript, SiteFileAnswers siteFiles,
                         std::shared_ptr<const ScanLinks> links, ResourceCoverage resources)
    : m_role(role)
    , m_extent(extent)
    , m_startURL(std::move(startURL))
    , m_pages(std::move(pages))
    , m_renderJavaScript(renderJavaScript)
    , m_siteFiles(std::move(siteFiles))
    , m_links(std::move(links))
    , m_resources(std::move(resources)) {}

ScanReading::RenderFailures ScanReading::renderFailuresIn(const std::vector<Finding>& findings) {
    RenderFailures failures;
    for (const Finding& finding : findings) {
        if (finding.code == IssueCode::jsRenderFailed)
            failures.insert(finding.url);
    }
    return failures;
}

ScanReading::Page ScanReading::pageOf(std::int64_t statusCode, bool renderJavaScript,
                                      bool renderFailed) {
    // With rendering on, a 200 page whose render failed is tried but not rendered, while a 403
    // page is neither, since there was no content to render.
    const bool tried = renderJavaScript && !withholdsContent(statusCode);
    return Page{.statusCode = statusCode, .rendered = tried && !renderFailed, .renderTried = tried};
}

const ScanReading::Page* ScanReading::page(const std::string& url) const {
    const auto found = m_pages.find(url);
    return found == m_pages.end() ? nullptr : &found->second;
}

bool ScanReading::readLinksOf(const std::string& url) const {
    const Page* held = page(url);
    // Tested before the links, so a missing page or a 404 never causes the graph to be built.
    if (!held || held->statusCode < 200 || held->statusCode > 299)
        return false;
    return !m_links || m_links->countsLinksOf(url);
}

bool ScanReading::judgedRendered(const std::string& url) const {
    // A page whose render failed was judged on its served HTML; one the
    // scan does not hold, as its other pages were meant to be.
    if (const Page* held = page(url))
        return held->rendered;
    return m_renderJavaScript;
}

// A withheld page does not count against the scan, but a 200 page whose render failed does. With
// no pages held, the answer is simply m_renderJavaScript.
bool ScanReading::renderedEveryPage() const {
    return m_renderJavaScript && std::ranges::all_of(m_pages, [](const auto& entry) {
               return entry.second.rendered || withholdsContent(entry.second.statusCode);
           });
}

bool ScanReading::readEveryPage() const {
    // startPageLed() also covers a scan that holds no pages, for which none_of alone would be
    // true.
    return m_extent.fetchedEveryURL && startPageLed() &&
           std::ranges::none_of(m_pages, [](const auto& entry) {
               return withholdsContent(entry.second.statusCode);
           });
}

ScanReading::Discovery ScanReading::discovery(const std::string& url) const {
    // Without links only the start URL has a known way in; any other URL is marked unnamed.
    if (!m_links)
        return Discovery{.startURL = url == m_startURL, .unnamed = url != m_startURL};
    return m_links->discovery(url);
}

bool ScanReading::readResource(const Finding& finding, bool holdsFinding) const {
    // Made once and kept, even from a const call. An empty m_resources function gives a default
    // coverage, so it is never called while empty.
    if (!m_coverage)
        m_coverage = std::make_shared<const ResourceCheckCoverage>(
            m_resources ? m_resources() : ResourceCheckCoverage());
    // A scan that reports a resource finding checked the resource.
    if (holdsFinding || (m_role == Role::earlier && readEveryPage()))
        return !m_coverage->missedAnswer(finding);
    // Reached when nothing shows that the scan met the resource, such as a later scan asked about
    // an earlier scan's finding. The lack of a missed answer proves nothing then, so the check
    // itself must be on record.
    return m_coverage->wasChecked(finding);
}

} // namespace vantorel
