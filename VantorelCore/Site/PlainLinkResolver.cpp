#include <VantorelCore/Site/PlainLinkResolver.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/URL/URLResolver.h>

#include <array>

namespace vantorel {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The bytes a plain href may hold after its origin: the unreserved and
// sub-delimiter characters, ":", "@" and the "/", "?" and "#" that split
// it. None of them is trimmed, stripped, rewritten or escaped before an
// href is parsed, and each is valid wherever it stands (but a second "#",
// which the checks refuse). Left out: "%", whose escapes need checking,
// "\", which reads as "/", white space, and everything else.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> table{};
    for (unsigned char c = 'a'; c <= 'z'; ++c)
        table[c] = true;
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        table[c] = true;
    for (unsigned char c = '0'; c <= '9'; ++c)
        table[c] = true;
    for (const char c : std::string_view("-._~!$&'()*+,;=:@/?#"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// A host name as the normal form writes it: lower-case letters, digits,
// "-" and ".", so that no IDNA, port, user or address literal is involved.
bool isPlainHost(std::string_view host) {
    if (host.empty())
        return false;
    for (const char c : host) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    }
    return true;
}

// Where the href's query and fragment begin (its size when it has neither),
// or nothing when a byte is not plain or a second "#" makes the fragment
// invalid (the full resolution then records no link at all).
std::optional<std::size_t> plainPathEnd(std::string_view href, bool colonEndsFirstSegment) {
    std::size_t pathEnd = npos;
    bool seenHash = false;
    bool inFirstSegment = true;
    for (std::size_t i = 0; i < href.size(); ++i) {
        const char c = href[i];
        if (!plainBytes[static_cast<unsigned char>(c)])
            return std::nullopt;
        if (c == '#') {
            if (seenHash)
                return std::nullopt;
            seenHash = true;
        }
        if ((c == '?' || c == '#') && pathEnd == npos)
            pathEnd = i;
        if (c == ':' && inFirstSegment && colonEndsFirstSegment)
            return std::nullopt; // a scheme, or no reference at all
        if (c == '/' || c == '?' || c == '#')
            inFirstSegment = false;
    }
    return pathEnd == npos ? href.size() : pathEnd;
}

} // namespace

PlainLinkResolver::PlainLinkResolver(const URL& base) {
    // The origin exactly as a full resolution writes it: normalised,
    // without credentials.
    const auto root = SiteURL::resolve("/", base);
    if (!root || !base.components().host)
        return;
    m_origin = root->absoluteString();
    m_origin.pop_back();
    const std::string& path = base.components().percentEncodedPath;
    // RFC 3986, section 5.2.3: a base with an authority and an empty path
    // merges as "/".
    m_directory = path.empty() ? "/" : path.substr(0, path.rfind('/') + 1);
}

std::optional<PlainLinkResolver::Link>
PlainLinkResolver::joined(std::string_view origin, std::string path,
                          std::string_view queryAndFragment) {
    std::string target = URLResolver::removeDotSegments(path);
    if (target.empty())
        target = "/";
    if (target.find('%') != std::string::npos)
        return std::nullopt; // from the base's directory: its decoded path differs
    Link link;
    link.absoluteString.reserve(origin.size() + target.size() + queryAndFragment.size());
    link.absoluteString = origin;
    link.pathStart = origin.size();
    link.pathSize = target.size();
    link.absoluteString += target;
    if (queryAndFragment.starts_with('?')) {
        // An empty query is dropped, as the normal form drops it.
        const std::string_view query = queryAndFragment.substr(1, queryAndFragment.find('#') - 1);
        if (!query.empty()) {
            link.absoluteString += '?';
            link.absoluteString += query;
        }
    }
    return link;
}

std::optional<PlainLinkResolver::Link> PlainLinkResolver::resolve(std::string_view href) const {
    if (href.empty() || href.front() == '#' || href.front() == '?')
        return std::nullopt;

    // An http or https URL in the normal form's letter case.
    for (const std::string_view scheme :
         {std::string_view("https://"), std::string_view("http://")}) {
        if (!href.starts_with(scheme))
            continue;
        const std::size_t authorityEnd = href.find_first_of("/?#", scheme.size());
        const std::size_t hostEnd = authorityEnd == npos ? href.size() : authorityEnd;
        if (!isPlainHost(href.substr(scheme.size(), hostEnd - scheme.size())))
            return std::nullopt;
        const std::string_view rest = href.substr(hostEnd);
        const auto pathEnd = plainPathEnd(rest, false);
        if (!pathEnd)
            return std::nullopt;
        return joined(href.substr(0, hostEnd), std::string(rest.substr(0, *pathEnd)),
                      rest.substr(*pathEnd));
    }

    // A path.
    if (m_origin.empty() || href.starts_with("//"))
        return std::nullopt;
    const auto pathEnd = plainPathEnd(href, true);
    if (!pathEnd)
        return std::nullopt;
    const std::string_view path = href.substr(0, *pathEnd);
    return joined(m_origin,
                  path.front() == '/' ? std::string(path) : m_directory + std::string(path),
                  href.substr(*pathEnd));
}

} // namespace vantorel
