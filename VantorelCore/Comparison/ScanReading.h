#pragma once

// What one scan read of its website. Whether a scan has a finding says
// something only where it read what decides the finding (the code's
// IssueBasis): a page it never fetched, a fetch without a response and a
// withheld page (401, 403, 429, 5xx) say nothing about what the page holds.
// A comparison of two scans counts a finding as resolved or new only where
// both read it; everything else is not checked.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace vantorel {

class ScanReading {
public:
    // Which of the two compared scans this is. Only resources differ: the
    // later scan reads a resource by checking it again, while an earlier
    // scan that read the whole site met every resource its pages use, so
    // one it never met is new.
    enum class Role { earlier, later };

    struct Extent {
        // It ran every phase to its end (its page limit may have cut the
        // crawl short).
        bool ranToEnd = false;
        // It ran to its end with its frontier exhausted and read every page
        // it fetched: a URL it does not hold is not a page of the site.
        bool readWholeSite = false;
        // At least one page was read.
        bool readSomePage = false;
        // Rendering was asked for and no page's rendering failed.
        bool renderedEveryPage = false;

        bool operator==(const Extent&) const = default;
    };

    struct Page {
        std::int64_t statusCode = 0; // 0 when no response came
        bool rendered = false;       // Chromium rendered it
        bool renderTried = false;    // rendering was asked for it
        // Asked for, but no browser could render it: judged as served.
        bool renderUnavailable = false;

        bool operator==(const Page&) const = default;
    };

    using Pages = std::unordered_map<std::string, Page>;
    // Why a page's rendering failed: the page's own render, or no browser.
    enum class RenderFailure { page, noBrowser };
    using RenderFailures = std::unordered_map<std::string, RenderFailure>;
    // Resource coverage is made only when a resource finding asks for it.
    using ResourceCoverage = std::function<ResourceCheckCoverage()>;

    // `pages` holds every page the scan fetched by URL; a scan that read
    // the whole site may pass none, every URL then counting as read, and as
    // rendered when `renderJavaScript` and `renderFailures` does not hold it.
    ScanReading(Role role, Extent extent, Pages pages, bool renderJavaScript,
                RenderFailures renderFailures, ResourceCoverage resources);

    // A withheld page (401, 403, 429, 5xx) or no response: the answer says
    // nothing about what the page holds.
    static bool withholdsPage(std::int64_t statusCode);
    // The URLs whose rendering the findings say failed, and why.
    static RenderFailures renderFailuresIn(const std::vector<Finding>& findings);
    // A page as a scan with the given rendering holds it, where the page's
    // own record does not say whether it was rendered.
    static Page pageOf(std::int64_t statusCode, bool renderJavaScript,
                       const RenderFailure* failure = nullptr);

    // Whether both scans judged the HTML a finding is about alike: as
    // rendered (a render of the page that failed was an attempt on it), or
    // as served (rendering off, or no browser); judged otherwise, the gap
    // between served and rendered HTML would read as changes of the site.
    static bool judgedAlike(const ScanReading& base, const ScanReading& head,
                            const Finding& finding);

    // Whether this scan read what decides the finding; `holdsFinding` says
    // it is this scan's own finding, whose resource it then did check.
    bool hasRead(const Finding& finding, bool holdsFinding) const;

    const Extent& extent() const { return m_extent; }

private:
    // The scan read the page at the URL: it answered with its page, or the
    // scan read the whole site without meeting it.
    bool readPage(const std::string& url) const;
    bool renderedPage(const std::string& url) const;
    // Its findings were judged on the page as rendered, or meant to be.
    bool judgedRendered(const std::string& url) const;
    // Every page's were: rendering was on and a browser ran.
    bool judgedAllRendered() const;
    bool fetched(const std::string& url) const;
    bool readResource(const Finding& finding, bool holdsFinding) const;
    const Page* page(const std::string& url) const;

    Role m_role;
    Extent m_extent;
    Pages m_pages;
    bool m_renderJavaScript;
    RenderFailures m_renderFailures;
    ResourceCoverage m_resources;
    // Made on first use, then shared by the comparison's calls.
    mutable std::shared_ptr<const ResourceCheckCoverage> m_coverage;
};

} // namespace vantorel
