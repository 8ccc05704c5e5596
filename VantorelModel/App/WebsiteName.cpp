#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelModel/App/WebsiteName.h>

#include <algorithm>

namespace vantorel {

namespace {

// Fills the path parts from a path with its query ("/a/b/c?x"): the last
// segment is the one before the query, with the trailing "/" of a folder.
void setPath(WebsiteNameParts& parts, const std::string& pathAndQuery) {
    const std::size_t queryAt = std::min(pathAndQuery.find('?'), pathAndQuery.find('#'));
    const std::string path = pathAndQuery.substr(0, queryAt);
    const std::size_t kept = path.find_last_not_of('/');
    const std::size_t lastSlash =
        kept == std::string::npos ? std::string::npos : path.rfind('/', kept);
    const std::size_t cut = lastSlash == std::string::npos ? 0 : lastSlash;
    parts.middle = path.substr(0, cut);
    parts.last = pathAndQuery.substr(cut);
}

// What the start address holds beyond its host, written after it.
WebsiteNameParts hostWithPortAndPath(const Project& project) {
    const auto url = URL::parse(project.startURL);
    if (!url || !url->host())
        return {.host = project.startURL};
    WebsiteNameParts parts{.host = *url->host()};
    if (const auto port = SiteURL::effectivePort(*url)) {
        if (url->hostIsIPv6Literal())
            parts.host = "[" + parts.host + "]";
        parts.port = ":" + Text::integerText(*port);
    }
    if (const std::string path = displayPath(project.startURL); path != "/")
        setPath(parts, path);
    return parts;
}

// The start address as written, in its parts.
WebsiteNameParts startAddress(const std::string& address) {
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos)
        return {.host = address};
    WebsiteNameParts parts{.lead = address.substr(0, schemeEnd + 3)};
    const std::size_t hostAt = schemeEnd + 3;
    const std::size_t pathAt = std::min(address.find_first_of("/?#", hostAt), address.size());
    const std::string authority = address.substr(hostAt, pathAt - hostAt);
    // A colon after an IPv6 literal's bracket, or any colon otherwise.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    const bool hasPort =
        colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
    parts.host = hasPort ? authority.substr(0, colon) : authority;
    parts.port = hasPort ? authority.substr(colon) : std::string();
    setPath(parts, address.substr(pathAt));
    return parts;
}

} // namespace

WebsiteNameParts websiteNameParts(const Project& project, const std::vector<Project>& projects) {
    std::vector<const Project*> sameName;
    for (const Project& other : projects) {
        if (other.name == project.name && other.id != project.id)
            sameName.push_back(&other);
    }
    if (sameName.empty())
        return {.host = project.name};
    WebsiteNameParts parts = hostWithPortAndPath(project);
    const bool shared = std::any_of(sameName.begin(), sameName.end(), [&](const Project* other) {
        return hostWithPortAndPath(*other).text() == parts.text();
    });
    // Start addresses are unique, so the last resort always tells them apart.
    return shared ? startAddress(project.startURL) : parts;
}

std::string websiteName(const Project& project, const std::vector<Project>& projects) {
    return websiteNameParts(project, projects).text();
}

} // namespace vantorel
