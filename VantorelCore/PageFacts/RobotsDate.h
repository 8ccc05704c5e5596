#pragma once

// Readers of unavailable_after dates. They never throw: a value neither
// reader understands simply gives no date.

#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class RobotsDate {
public:
    RobotsDate() = delete;

    // Trims, then tries ISO 8601 ("2027-11-03T15:00:00Z") and then
    // day-month-year ("25 Jun 2027 15:00:00 PST", "Wednesday, 25-Jun-27 ...").
    static std::optional<Date> parse(std::string_view value);

    // Both take a trimmed, non-empty value.
    static std::optional<Date> parseISO8601(std::string_view value);
    static std::optional<Date> parseDayMonthYear(std::string_view value);

    // Seconds east of UTC for a zone name ("PST") or a numeric offset with
    // sign and four digits ("+01:00", "-0800").
    static std::optional<std::int64_t> zoneOffset(std::string_view designator);

    static const std::map<std::string, int, std::less<>>& monthNumbers();
    static const std::map<std::string, int, std::less<>>& zoneHours();
};

} // namespace vantorel
