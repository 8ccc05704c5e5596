#pragma once

// Whether Googlebot and Bingbot may follow a page's links.

#include <VantorelCore/PageFacts/RobotsDirectives.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>

namespace vantorel {

enum class RobotsFollow { follow, nofollow, mixed, unknown };

template <>
struct EnumTable<RobotsFollow> {
    static constexpr std::array entries{
        EnumEntry{RobotsFollow::follow, "follow"},
        EnumEntry{RobotsFollow::nofollow, "nofollow"},
        EnumEntry{RobotsFollow::mixed, "mixed"},
        EnumEntry{RobotsFollow::unknown, "unknown"},
    };
};

// follow, nofollow or mixed: how many of the two crawlers are told nofollow.
RobotsFollow robotsFollow(const RobotsDirectives& directives);

// The follow state of a page answered with `statusCode`: unknown outside
// 2xx, where its directives do not count.
RobotsFollow robotsFollow(std::int64_t statusCode, const RobotsDirectives& directives);

} // namespace vantorel
