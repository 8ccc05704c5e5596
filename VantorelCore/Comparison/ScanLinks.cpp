/*
 * Answers how a scan came to a URL and whether a page's links counted, using a link graph built on
 * the first such question. The first constructor puts the builder in a holder that both stored
 * callbacks share, so copies of a ScanLinks use one graph too. The second constructor stores the
 * caller's callbacks and involves no graph.
 */
#include <VantorelCore/Comparison/ScanLinks.h>

#include <memory>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

// The graph, built on the first question, and the requested URLs of the
// pages whose links it counts.
class LazyGraph {
public:
    explicit LazyGraph(ScanLinks::Build build)
        : m_build(std::move(build)) {}

    const InternalLinkGraph* graph() {
        if (!m_built) {
            // Set before the build, so that a result without a graph is remembered as well and the
            // builder is not run again.
            m_built = true;
            m_graph = m_build();
            if (m_graph && *m_graph) {
                m_links = &**m_graph;
                // Callers ask by requested URL, but the graph lists its sources by final URL. A
                // page requested as /old and answered at /new is therefore entered as /old; the
                // final URL stands in where the graph names no other.
                for (const std::string& finalURL : m_links->sourceURLs())
                    m_sources.insert(m_links->sourceURL(finalURL).value_or(finalURL));
            }
        }
        return m_links;
    }
    // Calling graph() first matters, because it fills m_sources. Without a graph the answer is
    // false for every URL.
    bool countsLinksOf(const std::string& url) { return graph() && m_sources.contains(url); }

private:
    ScanLinks::Build m_build;
    bool m_built = false;
    ScanLinks::Graph m_graph;
    const InternalLinkGraph* m_links = nullptr; // in m_graph, when it holds one
    std::unordered_set<std::string> m_sources;
};

ScanLinks::Discovery discoveryIn(const InternalLinkGraph* links, const std::string& url) {
    using Kind = InternalLinkGraph::Discovery;
    ScanLinks::Discovery discovery;
    // An empty Discovery would claim that nothing led to the URL; unnamed says that the way in is
    // not known.
    if (!links) {
        discovery.unnamed = true;
        return discovery;
    }
    // The kinds add up: a start URL that a sitemap also lists gets both startURL and its sitemaps.
    for (const Kind kind : links->discovery(url)) {
        switch (kind) {
        case Kind::startURL:
            discovery.startURL = true;
            break;
        case Kind::sitemap:
            discovery.sitemaps = links->sitemapsListing(url);
            break;
        case Kind::internalLink:
            // Every page whose links lead here, followed or not: each must
            // have been read again for the URL to be gone.
            for (const std::string& source : links->inbound(url).sourcePages())
                discovery.linkingPages.push_back(links->sourceURL(source).value_or(source));
            break;
        case Kind::canonicalTarget:
        case Kind::hreflangTarget:
            discovery.unnamed = true;
            break;
        }
    }
    return discovery;
}

} // namespace

ScanLinks::ScanLinks(Build build, std::set<std::string> requested) {
    auto lazy = std::make_shared<LazyGraph>(std::move(build));
    m_discover = [lazy, requested = std::move(requested)](const std::string& url) {
        Discovery discovery = discoveryIn(lazy->graph(), url);
        // Comes from the given set and not from the graph, so it is answered even when there is no
        // graph.
        discovery.requested = requested.contains(url);
        return discovery;
    };
    m_countsLinks = [lazy](const std::string& url) { return lazy->countsLinksOf(url); };
}

ScanLinks::ScanLinks(Discover discover, CountsLinks countsLinks)
    : m_discover(std::move(discover))
    , m_countsLinks(std::move(countsLinks)) {}

} // namespace vantorel
