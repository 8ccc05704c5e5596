#pragma once

// Instants. Microseconds since 1970 in 64 bits span about ±292,000 years, so
// every date a sitemap can hold (years 0000 to 9999) fits, unlike
// system_clock's nanoseconds, which end in 2262.

#include <chrono>
#include <cstdint>

namespace vantorel {

using Date = std::chrono::sys_time<std::chrono::microseconds>;

// Seconds between 1970-01-01 and 2001-01-01, the reference date of the stored
// "seconds since 2001" date form.
inline constexpr std::int64_t secondsFrom1970To2001 = 978307200;

inline double secondsSince1970(Date date) {
    return static_cast<double>(date.time_since_epoch().count()) / 1'000'000.0;
}

inline double secondsSince2001(Date date) {
    return secondsSince1970(date) - static_cast<double>(secondsFrom1970To2001);
}

// Rounds to the nearest microsecond; values beyond the representable range saturate.
Date dateFromSecondsSince1970(double seconds);

inline Date dateFromSecondsSince2001(double seconds) {
    return dateFromSecondsSince1970(seconds + static_cast<double>(secondsFrom1970To2001));
}

} // namespace vantorel
