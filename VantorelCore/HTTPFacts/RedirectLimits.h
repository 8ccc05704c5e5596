#pragma once

// The fixed numbers of redirect handling. Target and location lengths count
// characters (extended grapheme clusters).

#include <cstdint>

namespace vantorel::RedirectLimits {

// Hops Google's crawlers follow by default; a longer chain has too many hops.
inline constexpr std::int64_t googleHopLimit = 10;
// From this many hops up to googleHopLimit a chain counts as long.
inline constexpr std::int64_t longChainHops = 4;
// The hop at which Chrome's top-level navigation fails with
// ERR_TOO_MANY_REDIRECTS.
inline constexpr std::int64_t chromeFailingHop = 20;
// The redirects Chrome still follows.
inline constexpr std::int64_t chromeFollowedRedirects = 19;
// A target longer than this is too long.
inline constexpr std::int64_t maxTargetLength = 2048;
// The most characters of a hop target the crawler records.
inline constexpr std::int64_t maxRecordedTargetLength = 8192;
// A redacted Location text longer than this is cut.
inline constexpr std::int64_t maxLocationLength = 300;

} // namespace vantorel::RedirectLimits
