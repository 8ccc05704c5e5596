#pragma once

// The page record a finding is about, shared by the page-level views of a
// scan (indexability, indexing status).

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/PageIndexability.h>

#include <map>
#include <optional>
#include <string>

namespace vantorel {

// None for a site-wide code or a URL the map doesn't hold.
template <typename PageRecord>
std::optional<PageRecord> pageContext(const Finding& finding,
                                      const std::map<std::string, PageRecord>& byURL) {
    if (isSiteWide(finding.code))
        return std::nullopt;
    if (const auto it = byURL.find(finding.url); it != byURL.end())
        return it->second;
    return std::nullopt;
}

} // namespace vantorel
