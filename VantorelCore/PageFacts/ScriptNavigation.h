#pragma once

// Whether a piece of script or a data attribute names a page to navigate
// to: the rules behind the navigation elements crawlers cannot follow.

#include <VantorelCore/URL/URL.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vantorel {

class ScriptNavigation {
public:
    ScriptNavigation() = delete;

    // Consulted in this order.
    static constexpr std::array<std::string_view, 3> dataTargetAttributes{"data-href", "data-url",
                                                                          "data-link"};

    using NameSet = std::set<std::string, std::less<>>;
    static const NameSet& skippedElements();
    static const NameSet& elementsWithoutDataTargets();
    static const NameSet& assetExtensions();
    static const NameSet& scriptAndDataExtensions();
    static const NameSet& pageExtensions();
    static const NameSet& nonPagePathSegments();

    // The first string literal assigned to location (or location.href,
    // .assign, .replace) or passed to window.open within the script's first
    // 4,096 characters, as written; nothing when there is none.
    static std::optional<std::string> targets(std::string_view script);

    // The string literal opening at `position` (a scalar index), unescaped
    // and trimmed; nothing for an unterminated or empty literal or a
    // template with substitutions.
    static std::optional<std::string> quotedLiteral(std::u32string_view scalars,
                                                    std::size_t position);

    // Whether a data attribute's value reads as a page address ("/products",
    // "shop.php", "?page=2") rather than an API path, a host name or script.
    static bool looksLikePageTarget(std::string_view value);

    // Whether a resolved URL's last path component has an asset extension
    // (or, with `includingScripts`, a script or data extension).
    static bool isAssetURL(const URL& url, bool includingScripts);
};

} // namespace vantorel
