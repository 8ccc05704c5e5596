#include <VantorelCore/Site/RelativeLinkResolver.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/URL/URLResolver.h>

#include <array>

namespace vantorel {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The bytes a plain href may hold: the unreserved and sub-delimiter
// characters, ":", "@" and the "/", "?" and "#" that split it. None of
// them is trimmed, stripped, rewritten or escaped before an href is
// parsed, and each is valid wherever it stands (but a second "#", which
// the check below refuses). Left out: "%", whose escapes need checking,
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

} // namespace

RelativeLinkResolver::RelativeLinkResolver(const URL& base) {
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

std::optional<RelativeLinkResolver::Link>
RelativeLinkResolver::resolve(std::string_view href) const {
    if (m_origin.empty() || href.empty() || href.front() == '#' || href.front() == '?' ||
        href.starts_with("//"))
        return std::nullopt;
    std::size_t question = npos;
    std::size_t hash = npos;
    bool inFirstSegment = true;
    for (std::size_t i = 0; i < href.size(); ++i) {
        const char c = href[i];
        if (!plainBytes[static_cast<unsigned char>(c)])
            return std::nullopt;
        if (c == '#') {
            if (hash != npos)
                return std::nullopt; // not a valid fragment: the link is dropped
            hash = i;
        } else if (c == '?' && question == npos && hash == npos) {
            question = i;
        } else if (c == ':' && inFirstSegment) {
            return std::nullopt; // a scheme, or no reference at all
        }
        if (c == '/' || c == '?' || c == '#')
            inFirstSegment = false;
    }
    const std::size_t pathEnd = std::min(question, hash);
    const std::string_view path = href.substr(0, pathEnd);

    Link link;
    std::string target = URLResolver::removeDotSegments(
        path.front() == '/' ? std::string(path) : m_directory + std::string(path));
    if (target.empty())
        target = "/";
    if (target.find('%') != std::string::npos)
        return std::nullopt; // from the base's directory: its decoded path differs
    link.absoluteString.reserve(m_origin.size() + target.size() + href.size() - path.size());
    link.absoluteString = m_origin;
    link.pathStart = m_origin.size();
    link.pathSize = target.size();
    link.absoluteString += target;
    if (question != npos) {
        // An empty query is dropped, as the normal form drops it.
        const std::string_view query =
            href.substr(question + 1, (hash == npos ? href.size() : hash) - question - 1);
        if (!query.empty()) {
            link.absoluteString += '?';
            link.absoluteString += query;
        }
    }
    return link;
}

} // namespace vantorel
