#pragma once

// SiteURL::resolve(href, base) for the hrefs pages are mostly made of: a
// path, relative or from the root, or an http or https URL of a plain host
// name, of plain characters, with perhaps a query and a fragment. Such an
// href needs no repair and no parse as a whole URL reference: a path joins
// the base's directory and origin, an absolute URL keeps its own, and
// either loses its dot segments, as resolving it in full would give. Built
// once per base; it answers nothing for any other href, which the caller
// then resolves in full.

#include <VantorelCore/URL/URL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class PlainLinkResolver {
public:
    explicit PlainLinkResolver(const URL& base);

    struct Link {
        std::string absoluteString; // SiteURL::resolve(href, base)->absoluteString()
        std::size_t pathStart = 0;  // where its path begins in it
        std::size_t pathSize = 0;   // the path, never percent-encoded

        std::string_view path() const {
            return std::string_view(absoluteString).substr(pathStart, pathSize);
        }
    };

    // Nothing for an href that is not of the plain forms and for one whose
    // path would hold a percent escape; a path answers nothing either when
    // the base is not an http or https URL.
    std::optional<Link> resolve(std::string_view href) const;

private:
    // The link of that origin ("scheme://host[:port]") and path, with the
    // href's query (from "?", perhaps with its fragment) when it has one.
    static std::optional<Link> joined(std::string_view origin, std::string path,
                                      std::string_view queryAndFragment);

    std::string m_origin;    // as resolving writes it; empty: no path resolves the quick way
    std::string m_directory; // the base's path up to its last "/"
};

} // namespace vantorel
