#include <VantorelCore/Support/Date.h>

#include <cmath>
#include <limits>

namespace vantorel {

Date dateFromSecondsSince1970(double seconds) {
    if (std::isnan(seconds))
        return Date{};
    const double micros = std::round(seconds * 1'000'000.0);
    constexpr auto maxMicros = std::numeric_limits<std::int64_t>::max();
    if (micros >= static_cast<double>(maxMicros))
        return Date{std::chrono::microseconds{maxMicros}};
    if (micros <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
        return Date{std::chrono::microseconds{std::numeric_limits<std::int64_t>::min()}};
    return Date{std::chrono::microseconds{static_cast<std::int64_t>(micros)}};
}

} // namespace vantorel
