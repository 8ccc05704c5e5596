#pragma once

// The URL normalisations a redirect performs. Ordered by declaration:
// httpToHTTPS < www < trailingSlash.

#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <set>
#include <string_view>

namespace vantorel {

enum class RedirectNormalization { httpToHTTPS, www, trailingSlash };

template <>
struct EnumTable<RedirectNormalization> {
    static constexpr std::array entries{
        EnumEntry{RedirectNormalization::httpToHTTPS, "http_to_https", "http \u2192 https"},
        EnumEntry{RedirectNormalization::www, "www", "www/apex"},
        EnumEntry{RedirectNormalization::trailingSlash, "trailing_slash", "trailing slash"},
    };
};

// The normalisations that lead from one URL to the other: none when they
// differ in anything else, or in nothing at all. User, password and fragment
// are not compared; an explicit port never equals the scheme's default.
std::optional<std::set<RedirectNormalization>> redirectNormalizations(std::string_view from,
                                                                      std::string_view to);

} // namespace vantorel
