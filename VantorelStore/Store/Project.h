#pragma once

#include <VantorelCore/Support/Date.h>

#include <string>

namespace vantorel {

// One website: the start address scans of it begin at.
struct Project {
    std::string id;
    std::string name;     // the start URL's host, or the start URL text
    std::string startURL; // unique among projects, kept exactly as given
    Date createdAt;

    bool operator==(const Project&) const = default;
};

} // namespace vantorel
