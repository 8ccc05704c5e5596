#include <VantorelCore/Comparison/LinkDiscovery.h>

namespace vantorel {

ScanReading::Discovery linkDiscovery(const InternalLinkGraph& graph, const std::string& url) {
    using Kind = InternalLinkGraph::Discovery;
    ScanReading::Discovery discovery;
    for (const Kind kind : graph.discovery(url)) {
        switch (kind) {
        case Kind::startURL:
            discovery.startURL = true;
            break;
        case Kind::sitemap:
            discovery.sitemaps = graph.sitemapsListing(url);
            break;
        case Kind::internalLink:
            // Every page whose links lead here, followed or not: each must
            // have been read again for the URL to be gone.
            for (const std::string& source : graph.inbound(url).sourcePages())
                discovery.linkingPages.push_back(graph.sourceURL(source).value_or(source));
            break;
        case Kind::canonicalTarget:
        case Kind::hreflangTarget:
            discovery.unnamed = true;
            break;
        }
    }
    return discovery;
}

} // namespace vantorel
