#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelModel/App/WebsiteName.h>

#include <algorithm>

namespace vantorel {

namespace {

// What the start address holds beyond its host, written after it.
std::string hostWithPortAndPath(const Project& project) {
    const auto url = URL::parse(project.startURL);
    if (!url || !url->host())
        return project.startURL;
    std::string name = *url->host();
    if (const auto port = SiteURL::effectivePort(*url)) {
        if (url->hostIsIPv6Literal())
            name = "[" + name + "]";
        name += ":" + Text::integerText(*port);
    }
    if (const std::string path = displayPath(project.startURL); path != "/")
        name += path;
    return name;
}

} // namespace

std::string websiteName(const Project& project, const std::vector<Project>& projects) {
    std::vector<const Project*> sameName;
    for (const Project& other : projects) {
        if (other.name == project.name && other.id != project.id)
            sameName.push_back(&other);
    }
    if (sameName.empty())
        return project.name;
    const std::string name = hostWithPortAndPath(project);
    const bool shared = std::any_of(sameName.begin(), sameName.end(), [&](const Project* other) {
        return hostWithPortAndPath(*other) == name;
    });
    // Start addresses are unique, so the last resort always tells them apart.
    return shared ? project.startURL : name;
}

} // namespace vantorel
