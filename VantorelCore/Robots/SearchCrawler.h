#pragma once

// The two search crawlers whose robots rules the analyses judge. Every loop
// over them uses allCases order: Googlebot, then Bingbot.

#include <VantorelCore/Support/RawValueEnum.h>

#include <array>
#include <span>
#include <string_view>

namespace vantorel {

enum class SearchCrawler { googlebot, bingbot };

// Labels are the display names ("Googlebot", "Bingbot").
template <>
struct EnumTable<SearchCrawler> {
    static constexpr std::array entries{
        EnumEntry{SearchCrawler::googlebot, "googlebot", "Googlebot"},
        EnumEntry{SearchCrawler::bingbot, "bingbot", "Bingbot"},
    };
};

constexpr std::string_view displayName(SearchCrawler crawler) {
    return enumLabel(crawler);
}

// The robots.txt tokens whose groups apply, in order of preference: Bingbot
// falls back to msnbot groups before the star groups.
namespace detail {
inline constexpr std::array<std::string_view, 1> googlebotTokens{"googlebot"};
inline constexpr std::array<std::string_view, 2> bingbotTokens{"bingbot", "msnbot"};
} // namespace detail

constexpr std::span<const std::string_view> robotsTxtTokens(SearchCrawler crawler) {
    switch (crawler) {
    case SearchCrawler::googlebot:
        return detail::googlebotTokens;
    case SearchCrawler::bingbot:
        return detail::bingbotTokens;
    }
    return {};
}

} // namespace vantorel
