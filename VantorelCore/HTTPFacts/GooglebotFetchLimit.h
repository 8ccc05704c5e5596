#pragma once

// Googlebot reads only the first 2,000,000 bytes of an HTML response, the
// response head included; markup past that byte is never seen.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel::GooglebotFetchLimit {

// Decimal megabytes, not 2 MiB.
inline constexpr std::int64_t cutoffBytes = 2'000'000;

// The sources of the limit that the analyzer cites.
inline constexpr std::string_view documentationLink =
    "https://developers.google.com/search/docs/crawling-indexing/googlebot";
inline constexpr std::string_view blogPostLink =
    "https://developers.google.com/search/blog/2026/03/crawler-blog-post";

// The body offset at which the limit falls, given the head size (absent
// counts as 0): body bytes at or beyond it are past the limit.
std::int64_t bodyCutoffByte(std::optional<std::int64_t> headerBytes);

} // namespace vantorel::GooglebotFetchLimit
