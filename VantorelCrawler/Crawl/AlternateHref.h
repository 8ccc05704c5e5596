#pragma once

#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/URL/URL.h>

#include <optional>

namespace vantorel {

// An hreflang alternate of a Link header or a sitemap with its href made
// absolute against `base`: the resolved form, keeping the written text
// (redacted) when it differed; an href that does not resolve stays as
// written once any user name and password are taken out. Nothing when the
// alternate must be dropped: its credentials could not be removed, or only
// the cleaned form resolves.
std::optional<HreflangAlternate> normalizedAlternate(HreflangAlternate alternate,
                                                     const std::optional<URL>& base);

} // namespace vantorel
