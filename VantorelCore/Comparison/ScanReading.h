#pragma once

// What each source of one scan answered: every page it fetched, how it came
// to each, whether its frontier ran out, and its site files. Whether a scan
// has a finding says something only where it read what decides the finding
// (the code's IssueBasis and sources): a page it never fetched, a fetch
// without a response and a withheld page (401, 403, 429, 5xx) say nothing
// about what the page holds. Two readings side by side (ReadingPair) tell
// whether a comparison may count a finding as resolved or new. An answer
// that withholds a page is one withholdsContent (HTTPStatusClass.h) names.

#include <VantorelCore/Comparison/ScanLinks.h>
#include <VantorelCore/Comparison/SiteFileAnswers.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vantorel {

class ScanReading {
public:
    // Which of the two compared scans this is. Only resources differ: the
    // later scan reads a resource by checking it again, while an earlier
    // scan that read every page met every resource its pages use, so one
    // it never met is new.
    enum class Role { earlier, later };

    struct Extent {
        // It ran every phase to its end (its page limit may have cut the
        // crawl short).
        bool ranToEnd = false;
        // It ran to its end and fetched every URL it found: no stop, no
        // page limit. A page it does not hold was not linked from the pages
        // it read.
        bool fetchedEveryURL = false;

        bool operator==(const Extent&) const = default;
    };

    struct Page {
        std::int64_t statusCode = 0; // 0 when no response came
        bool rendered = false;       // Chromium rendered it
        bool renderTried = false;    // rendering was asked for it

        bool operator==(const Page&) const = default;
    };

    using Discovery = ScanLinks::Discovery;

    using Pages = std::unordered_map<std::string, Page>;
    // The URLs whose rendering failed: the page's own render, or no browser
    // could run. Either way the page was judged on its served HTML.
    using RenderFailures = std::unordered_set<std::string>;
    // Resource coverage is made only when a resource finding asks for it.
    using ResourceCoverage = std::function<ResourceCheckCoverage()>;

    // `pages` holds every page the scan fetched by URL; without `links`
    // every 2xx page's links counted and no URL's way in is known.
    ScanReading(Role role, Extent extent, std::string startURL, Pages pages, bool renderJavaScript,
                SiteFileAnswers siteFiles, std::shared_ptr<const ScanLinks> links,
                ResourceCoverage resources);
    // The URLs whose rendering the findings say failed.
    static RenderFailures renderFailuresIn(const std::vector<Finding>& findings);
    // A page as a scan with the given rendering holds it, where the page's
    // own record does not say whether it was rendered.
    static Page pageOf(std::int64_t statusCode, bool renderJavaScript, bool renderFailed = false);

    const Extent& extent() const { return m_extent; }
    bool renderJavaScript() const { return m_renderJavaScript; }
    const SiteFileAnswers& siteFiles() const { return m_siteFiles; }
    const Pages& pages() const { return m_pages; }
    const Page* page(const std::string& url) const;
    // It answered with a page whose links the scan followed: a 2xx HTML page
    // within the scope.
    bool readLinksOf(const std::string& url) const;
    // Its start page led on to the site: it answered with a page.
    bool startPageLed() const { return readLinksOf(m_startURL); }
    // Its findings were judged on its HTML as Chromium rendered it.
    bool judgedRendered(const std::string& url) const;
    // Rendering was asked for and every page that answered was rendered.
    bool renderedEveryPage() const;
    // It fetched every URL it found and read each page it fetched, the
    // start page with the site behind it.
    bool readEveryPage() const;
    Discovery discovery(const std::string& url) const;
    // Whether this scan's resource checks read the finding's resource;
    // `holdsFinding` says it is this scan's own finding.
    bool readResource(const Finding& finding, bool holdsFinding) const;

private:
    Role m_role;
    Extent m_extent;
    std::string m_startURL;
    Pages m_pages;
    bool m_renderJavaScript;
    SiteFileAnswers m_siteFiles;
    std::shared_ptr<const ScanLinks> m_links;
    ResourceCoverage m_resources;
    // Made on first use, then shared by the comparison's calls.
    mutable std::shared_ptr<const ResourceCheckCoverage> m_coverage;
};

} // namespace vantorel
