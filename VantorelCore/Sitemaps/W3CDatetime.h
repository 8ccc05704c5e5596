#pragma once

// The W3C Datetime profile of ISO 8601 that sitemap <lastmod> values must
// use: exactly the six forms YYYY, YYYY-MM, YYYY-MM-DD, and the date with
// "Thh:mm", "Thh:mm:ss" or "Thh:mm:ss.s…" and a time-zone designator.

#include <VantorelCore/Support/Date.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct W3CDatetime {
    // A value with a time is future only beyond this much after the reference.
    static constexpr std::chrono::seconds futureToleranceWithTime{3600};
    // A date is future only when its day has begun nowhere on earth yet: the
    // largest time-zone offset in use is 14 hours.
    static constexpr std::chrono::seconds futureToleranceForDate{50400};

    // The first instant the value denotes, in UTC; midnight UTC of the first
    // day for the date-only forms. Fractions of a second are kept to the
    // microsecond.
    Date start;
    bool hasTime = false;

    // Nothing unless the text is one of the six forms, with no white space
    // and every field in range (year 0000 to 9999, real calendar days).
    static std::optional<W3CDatetime> parse(std::string_view text);

    bool isFuture(Date reference) const;

    // "2024-06-07T08:00:00Z": the instant in UTC, without a fraction of a second.
    static std::string utcString(Date instant);

    bool operator==(const W3CDatetime&) const = default;
};

} // namespace vantorel
