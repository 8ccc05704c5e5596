#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>

namespace vantorel {

enum class RedirectPermanence { permanent, temporary, other };

template <>
struct EnumTable<RedirectPermanence> {
    static constexpr std::array entries{
        EnumEntry{RedirectPermanence::permanent, "permanent"},
        EnumEntry{RedirectPermanence::temporary, "temporary"},
        EnumEntry{RedirectPermanence::other, "other"},
    };
};

// 301 and 308 are permanent; 302, 303 and 307 temporary; every other code,
// 300, 304, 305 and 306 among them, is other.
constexpr RedirectPermanence redirectPermanence(std::int64_t statusCode) {
    switch (statusCode) {
    case 301:
    case 308:
        return RedirectPermanence::permanent;
    case 302:
    case 303:
    case 307:
        return RedirectPermanence::temporary;
    default:
        return RedirectPermanence::other;
    }
}

} // namespace vantorel
