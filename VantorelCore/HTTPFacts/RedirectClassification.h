#pragma once

// Which answers are redirects, which of them are temporary, the web scheme of
// a hop's URL or target, and the abbreviation of long URLs in texts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::RedirectClassification {

// 300, 304, 305 and 306 are not redirects in this sense.
inline constexpr std::array<std::int64_t, 5> redirectStatusCodes{301, 302, 303, 307, 308};
inline constexpr std::array<std::int64_t, 3> temporaryStatusCodes{302, 303, 307};

constexpr bool isRedirectStatus(std::int64_t statusCode) {
    for (const auto code : redirectStatusCodes) {
        if (code == statusCode)
            return true;
    }
    return false;
}

constexpr bool isTemporaryRedirectStatus(std::int64_t statusCode) {
    for (const auto code : temporaryStatusCodes) {
        if (code == statusCode)
            return true;
    }
    return false;
}

// "http" or "https" (lower-cased) for a URL text with a web scheme and a
// non-empty host; none otherwise.
std::optional<std::string> webScheme(std::string_view urlText);

// The web scheme of a recorded hop target. A target stored cut (targetLength
// present) that no longer parses is judged by its scheme and authority.
std::optional<std::string> targetScheme(const std::optional<std::string>& target,
                                        std::optional<std::int64_t> targetLength);

// A text of at most 200 characters unchanged; a longer one as its first 200
// characters followed by "… (N characters)".
std::string abbreviated(std::string_view text);

// The number of characters kept by abbreviated().
inline constexpr std::int64_t abbreviationLength = 200;

} // namespace vantorel::RedirectClassification
