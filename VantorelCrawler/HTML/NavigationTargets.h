#pragma once

// Navigation targets hidden in script and data attributes, as normalised
// absolute URLs.

#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/HTML/TagAttributes.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::HTMLExtractor {

// The normal form of a navigation target resolved against `base`; nothing
// when it does not resolve, is longer than 2048 UTF-8 bytes, or (when
// `excludingAssets` is given) names a static asset, scripts and data files
// included when it is true.
std::optional<std::string> navigationURL(std::string_view target, const URL& base,
                                         std::optional<bool> excludingAssets);

struct ScriptNavigationTarget {
    std::string attribute; // "onclick", "data-href", "data-url" or "data-link"
    std::string value;     // the attribute's value
    std::string target;    // the normalised URL it navigates to

    bool operator==(const ScriptNavigationTarget&) const = default;
};

// Where an element navigates through its onclick handler or, unless
// skipped, a data attribute that names a page.
std::optional<ScriptNavigationTarget> scriptNavigation(const TagAttributes& attributes,
                                                       bool skipDataAttributes, const URL& base);

} // namespace vantorel::HTMLExtractor
