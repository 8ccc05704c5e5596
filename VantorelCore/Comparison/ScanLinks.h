#pragma once

// A scan's link graph as its reading asks it: how the scan came to one of
// its URLs (the start URL, the pages linking to it, the sitemaps listing
// it), and whether a page's links counted (a 2xx HTML page whose final URL
// lies in the scope; a start page sent to a sign-in host elsewhere led the
// crawl nowhere). Built on first use: two scans that hold the same pages
// never ask.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantorel {

class ScanLinks {
public:
    // How the scan came to one URL it holds.
    struct Discovery {
        bool startURL = false;
        // Asked for by name (a URL verification), not found by the crawl.
        bool requested = false;
        // The requested URLs of the pages whose links lead to it.
        std::vector<std::string> linkingPages;
        // The sitemaps that list it.
        std::vector<std::string> sitemaps;
        // Also reached another way (as a canonical or hreflang target) from
        // pages it does not name.
        bool unnamed = false;

        bool operator==(const Discovery&) const = default;
    };

    // Nothing where the scan has no graph (its start address does not
    // parse). Shared, so that a graph the caller keeps is not copied.
    using Graph = std::shared_ptr<const std::optional<InternalLinkGraph>>;
    using Build = std::function<Graph()>;
    using Discover = std::function<Discovery(const std::string& url)>;
    using CountsLinks = std::function<bool(const std::string& url)>;

    // From the graph `build` makes on first use; `requested` names the URLs
    // asked for by name.
    explicit ScanLinks(Build build, std::set<std::string> requested = {});
    // From answers worked out another way.
    ScanLinks(Discover discover, CountsLinks countsLinks);

    Discovery discovery(const std::string& url) const { return m_discover(url); }
    bool countsLinksOf(const std::string& url) const { return m_countsLinks(url); }

private:
    Discover m_discover;
    CountsLinks m_countsLinks;
};

} // namespace vantorel
