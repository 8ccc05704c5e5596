#pragma once

// The name a website is shown under in the sidebar, the window title and
// the deletion dialog, and that its exports' file names propose. The stored name is the start
// address's host alone, so two websites on one host (another port, another folder) would read the
// same and one could be taken for the other. Pure.

#include <VantorelStore/Store/Project.h>

#include <string>
#include <vector>

namespace vantorel {

// A name in the parts that tell websites apart differently: what it leads
// with (the scheme, when the whole start address is the name), the host,
// the port, the path up to its last segment, and that segment with the
// query. Put together they are the name. The sidebar cuts the host and the
// middle of the path before the port and the last segment, which tell
// websites on one host apart.
struct WebsiteNameParts {
    std::string lead;   // "https://", or empty
    std::string host;   // the host, or the whole name when it has no parts
    std::string port;   // ":8080", or empty
    std::string middle; // "/promotions/2024", or empty
    std::string last;   // "/campaign-name", "/blog/", "/?lang=de", or empty

    std::string text() const { return lead + host + port + middle + last; }
    bool operator==(const WebsiteNameParts&) const = default;
};

// The project's stored name while no other listed website has the same one.
// When others do, the host followed by the port (unless it is the scheme's
// default) and by the path and query (unless just "/"); when even that is
// shared, as for http and https of one host, the start address as stored.
// Linear in the list.
std::string websiteName(const Project& project, const std::vector<Project>& projects);
// The same name in its parts.
WebsiteNameParts websiteNameParts(const Project& project, const std::vector<Project>& projects);

} // namespace vantorel
