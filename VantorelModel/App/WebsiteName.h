#pragma once

// The name a website is shown under in the sidebar, the window title and
// the deletion dialog, and that its exports' file names propose. The stored name is the start
// address's host alone, so two websites on one host (another port, another folder) would read the
// same and one could be taken for the other. Pure.

#include <VantorelStore/Store/Project.h>

#include <string>
#include <vector>

namespace vantorel {

// The project's stored name while no other listed website has the same one.
// When others do, the host followed by the port (unless it is the scheme's
// default) and by the path and query (unless just "/"); when even that is
// shared, as for http and https of one host, the start address as stored.
// Linear in the list.
std::string websiteName(const Project& project, const std::vector<Project>& projects);

} // namespace vantorel
