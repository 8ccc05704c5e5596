#include <VantorelCore/Comparison/ReadingPair.h>
#include <VantorelCore/Findings/DecidingURLs.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/IssueTraits.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>

#include <algorithm>

namespace vantorel {

namespace {

constexpr IssueSource allSources[] = {IssueSource::robotsTxt, IssueSource::sitemaps,
                                      IssueSource::agentFiles, IssueSource::probes};

} // namespace

ReadingPair::ReadingPair(const ScanReading& base, const ScanReading& head)
    : m_base(base)
    , m_head(head) {}

const ScanReading& ReadingPair::other(const ScanReading& scan) const {
    return &scan == &m_base ? m_head : m_base;
}

bool ReadingPair::readAsAbsent(const ScanReading& scan, const std::string& url) const {
    const ScanReading& holder = other(scan);
    if (scan.page(url) || !holder.page(url) || !scan.extent().fetchedEveryURL ||
        scan.siteFiles().blockedByRobots(url))
        return false;
    auto& known = m_absent[&scan == &m_base ? 0 : 1];
    if (const auto found = known.find(url); found != known.end())
        return found->second;

    const ScanReading::Discovery discovery = holder.discovery(url);
    // The start URL is asked for by every scan; what nobody names cannot
    // be read again.
    bool absent =
        !discovery.startURL && !discovery.unnamed &&
        (discovery.requested || !discovery.linkingPages.empty() || !discovery.sitemaps.empty());
    // A URL asked for by name: a scan that fetched every URL it found from
    // a start page that led on, and read its sitemaps, did not find it.
    if (absent && discovery.requested) {
        const SiteFileAnswers& files = scan.siteFiles();
        absent = scan.startPageLed() &&
                 (files.readEvery(IssueSource::sitemaps) || !files.askedFor(IssueSource::sitemaps));
    }
    if (absent)
        absent = std::ranges::all_of(discovery.linkingPages, [&](const std::string& linking) {
            return scan.readLinksOf(linking) &&
                   scan.judgedRendered(linking) == holder.judgedRendered(linking);
        });
    if (absent)
        absent = std::ranges::all_of(discovery.sitemaps, [&](const std::string& sitemap) {
            return scan.siteFiles().readFile(IssueSource::sitemaps, sitemap) == true;
        });
    known.emplace(url, absent);
    return absent;
}

bool ReadingPair::readPage(const ScanReading& scan, const std::string& url) const {
    if (const ScanReading::Page* held = scan.page(url))
        return !withholdsContent(held->statusCode);
    return readAsAbsent(scan, url);
}

bool ReadingPair::fetched(const ScanReading& scan, const std::string& url) const {
    return scan.page(url) || readAsAbsent(scan, url);
}

bool ReadingPair::readSiteAlike() const {
    if (m_siteAlike)
        return *m_siteAlike;
    const auto alike = [&] {
        if (!m_base.extent().fetchedEveryURL || !m_head.extent().fetchedEveryURL)
            return false;
        for (const auto& [url, page] : m_base.pages()) {
            const ScanReading::Page* headPage = m_head.page(url);
            if (!headPage) {
                if (!readAsAbsent(m_head, url))
                    return false;
                continue;
            }
            // A page one of them could not read, or judged on other HTML,
            // may link elsewhere than the other saw.
            if (withholdsContent(page.statusCode) != withholdsContent(headPage->statusCode) ||
                page.rendered != headPage->rendered)
                return false;
        }
        for (const auto& [url, page] : m_head.pages()) {
            if (!m_base.page(url) && !readAsAbsent(m_base, url))
                return false;
        }
        // The crawl's depths and ways in start at the start page: one that
        // led nowhere in one scan alone left that scan without its links.
        return m_base.startPageLed() == m_head.startPageLed();
    };
    m_siteAlike = alike();
    return *m_siteAlike;
}

bool ReadingPair::judgedAlike(const std::string& url) const {
    return m_base.judgedRendered(url) == m_head.judgedRendered(url);
}

bool ReadingPair::judgedAlike(const Finding& finding) const {
    switch (issueTraits(finding.code).basis) {
    case IssueBasis::page:
        return judgedAlike(finding.url);
    case IssueBasis::otherURLs:
        return judgedAlike(finding.url) &&
               std::ranges::all_of(decidingURLs(finding).urls,
                                   [&](const std::string& url) { return judgedAlike(url); });
    default:
        // Answers, site files and resources are read alike whatever the
        // rendering; the rendering's own findings say what each scan
        // rendered, and the whole crawl is alike only where every page was.
        return true;
    }
}

bool ReadingPair::readSources(const ScanReading& scan, const Finding& finding) const {
    const IssueSources sources = issueTraits(finding.code).sources;
    return std::ranges::all_of(allSources, [&](IssueSource kind) {
        if (!sources.contains(kind) || scan.siteFiles().readEvery(kind))
            return true;
        // Neither scan asked for such a file (the check was off in both):
        // both judged the page without it, alike.
        return !scan.siteFiles().askedFor(kind) && !other(scan).siteFiles().askedFor(kind);
    });
}

bool ReadingPair::readSiteFiles(const ScanReading& scan, const Finding& finding) const {
    const IssueSources sources = issueTraits(finding.code).sources;
    return std::ranges::all_of(allSources, [&](IssueSource kind) {
        if (!sources.contains(kind))
            return true;
        // The file the finding is about, where the scan asked for it; one
        // only the other scan asked for was not reached (its origin, say).
        if (const std::optional<bool> file = scan.siteFiles().readFile(kind, finding.url))
            return *file;
        if (other(scan).siteFiles().readFile(kind, finding.url))
            return false;
        return scan.siteFiles().readEvery(kind);
    });
}

bool ReadingPair::hasRead(const ScanReading& scan, const Finding& finding,
                          bool holdsFinding) const {
    const IssueTraits& traits = issueTraits(finding.code);
    if (traits.basis != IssueBasis::siteFiles && !readSources(scan, finding))
        return false;
    const std::string& url = finding.url;
    switch (traits.basis) {
    case IssueBasis::page:
        return readPage(scan, url);
    // A failure the scan met is what it observed, whatever else it read.
    case IssueBasis::answer:
        return holdsFinding || fetched(scan, url);
    case IssueBasis::siteAnswer:
        return holdsFinding || scan.extent().ranToEnd;
    case IssueBasis::siteFiles:
        return readSiteFiles(scan, finding);
    case IssueBasis::rendering:
        if (const ScanReading::Page* held = scan.page(url))
            return held->rendered;
        return scan.renderJavaScript() && readAsAbsent(scan, url);
    case IssueBasis::renderAttempt:
        if (const ScanReading::Page* held = scan.page(url))
            return held->renderTried && !withholdsContent(held->statusCode);
        return scan.renderJavaScript() && readAsAbsent(scan, url);
    case IssueBasis::otherURLs: {
        if (!readPage(scan, url))
            return false;
        const DecidingURLs deciding = decidingURLs(finding);
        // URLs nobody can list were read only where the two scans read the
        // same pages.
        if (!deciding.complete && !readSiteAlike())
            return false;
        return std::ranges::all_of(deciding.urls,
                                   [&](const std::string& other) { return readPage(scan, other); });
    }
    case IssueBasis::wholeCrawl:
        // What every page's rendered HTML decides needs every page rendered.
        return readSiteAlike() && (descriptor(finding.code).category != IssueCategory::javascript ||
                                   scan.renderedEveryPage());
    case IssueBasis::resourceCheck:
        return scan.readResource(finding, holdsFinding);
    }
    return false;
}

bool ReadingPair::decided(const Finding& finding, bool inBase) const {
    return hasRead(m_base, finding, inBase) && hasRead(m_head, finding, !inBase) &&
           judgedAlike(finding);
}

} // namespace vantorel
