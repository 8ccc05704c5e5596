#pragma once

// SiteURL::resolve(href, base) for the hrefs pages are mostly made of: a
// path, relative or from the root, of plain characters, with perhaps a
// query and a fragment. Such an href needs no repair and no parse as a
// whole URL reference: it joins the base's directory, loses its dot
// segments and follows the base's origin, as resolving it in full would
// give. Built once per base; it answers nothing for any other href, which
// the caller then resolves in full.

#include <VantorelCore/URL/URL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class RelativeLinkResolver {
public:
    explicit RelativeLinkResolver(const URL& base);

    struct Link {
        std::string absoluteString; // SiteURL::resolve(href, base)->absoluteString()
        std::size_t pathStart = 0;  // where its path begins in it
        std::size_t pathSize = 0;   // the path, never percent-encoded

        std::string_view path() const {
            return std::string_view(absoluteString).substr(pathStart, pathSize);
        }
    };

    // Nothing for an href that is not of the plain forms, for one whose
    // path would hold a percent escape, and for every href when the base is
    // not an http or https URL.
    std::optional<Link> resolve(std::string_view href) const;

private:
    std::string m_origin;    // "scheme://host[:port]" as resolving writes it; empty: no fast path
    std::string m_directory; // the base's path up to its last "/"
};

} // namespace vantorel
