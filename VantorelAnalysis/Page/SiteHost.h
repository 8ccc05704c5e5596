#pragma once

// A host as the page checks compare hosts of one site: lower-cased, one
// leading "www." dropped, so "www.a.example" and "A.example" are one site.

#include <VantorelCore/Text/Unicode.h>

#include <string>
#include <string_view>

namespace vantorel {

inline std::string siteHost(std::string_view host) {
    std::string lowered = Text::asciiLowercased(host);
    if (lowered.starts_with("www."))
        lowered.erase(0, 4);
    return lowered;
}

} // namespace vantorel
