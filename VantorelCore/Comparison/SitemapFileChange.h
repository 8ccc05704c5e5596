#pragma once

// One sitemap file whose URL count differs between a base and a head scan.

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

struct SitemapFileChange {
    std::string url; // the sitemap's URL, as stored
    // Distinct page URLs it listed; absent when that scan did not use it as
    // a URL list.
    std::optional<std::int64_t> urlCountBefore;
    std::optional<std::int64_t> urlCountAfter;

    bool operator==(const SitemapFileChange&) const = default;
};

} // namespace vantorel
