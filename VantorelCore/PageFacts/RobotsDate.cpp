#include <VantorelCore/PageFacts/RobotsDate.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <chrono>
#include <vector>

namespace vantorel {

namespace {

struct DateFields {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    std::int64_t offsetSeconds = 0;
};

// Years beyond what the civil calendar holds give no date instead of
// overflowing.
constexpr std::int64_t maxYearMagnitude = 32767;

std::optional<Date> formDate(const DateFields& fields) {
    if (fields.month < 1 || fields.month > 12 || fields.day < 1 || fields.day > 31)
        return std::nullopt;
    if (fields.hour < 0 || fields.hour > 23 || fields.minute < 0 || fields.minute > 59 ||
        fields.second < 0 || fields.second > 60)
        return std::nullopt;
    if (fields.year < -maxYearMagnitude || fields.year > maxYearMagnitude)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day civil{year(static_cast<int>(fields.year)),
                               month(static_cast<unsigned>(fields.month)),
                               day(static_cast<unsigned>(fields.day))};
    // A 30 February is refused. The time of day then rolls over, so a leap
    // second at 23:59:60 reads as midnight of the next day.
    if (!civil.ok())
        return std::nullopt;
    const std::int64_t days = sys_days(civil).time_since_epoch().count();
    const std::int64_t seconds = days * 86400 + fields.hour * 3600 + fields.minute * 60 +
                                 fields.second - fields.offsetSeconds;
    return Date(microseconds(seconds * 1'000'000));
}

// At every White_Space character, a set rather than one separator; empty
// pieces dropped.
std::vector<std::string_view> splitAtWhiteSpace(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t offset = 0;
    std::size_t partBegin = 0;
    while (offset < text.size()) {
        const std::size_t here = offset;
        const char32_t c = *Text::nextCodePoint(text, offset);
        if (Text::isWhiteSpaceProperty(c)) {
            if (here > partBegin)
                parts.push_back(text.substr(partBegin, here - partBegin));
            partBegin = offset;
        }
    }
    if (text.size() > partBegin)
        parts.push_back(text.substr(partBegin));
    return parts;
}

// Reads "h:m[:s]" into the fields; false when hour or minute has no number.
// An unreadable second reads as 0. With `ignoreFractions`, each part counts
// only up to its first ".".
bool readTime(std::string_view time, DateFields& fields, bool ignoreFractions) {
    const auto parts = splitDroppingEmpty(time, ':');
    if (parts.size() < 2)
        return false;
    auto number = [&](std::string_view part) -> std::optional<std::int64_t> {
        if (!ignoreFractions)
            return Text::parseInteger(part);
        const auto pieces = splitDroppingEmpty(part, '.');
        if (pieces.empty())
            return std::nullopt;
        return Text::parseInteger(pieces.front());
    };
    const auto hour = number(parts[0]);
    const auto minute = number(parts[1]);
    if (!hour || !minute)
        return false;
    fields.hour = *hour;
    fields.minute = *minute;
    fields.second = parts.size() > 2 ? number(parts[2]).value_or(0) : 0;
    return true;
}

} // namespace

std::optional<Date> RobotsDate::parse(std::string_view value) {
    const auto trimmed = Text::trimWhitespaceAndNewlines(value);
    if (trimmed.empty())
        return std::nullopt;
    if (auto date = parseISO8601(trimmed))
        return date;
    return parseDayMonthYear(trimmed);
}

std::optional<Date> RobotsDate::parseISO8601(std::string_view value) {
    const std::u32string scalars = Text::toCodePoints(value);
    if (scalars.size() < 10 || scalars[4] != U'-' || scalars[7] != U'-')
        return std::nullopt;
    auto integer = [&](std::size_t from, std::size_t count) {
        return Text::parseInteger(Text::fromCodePoints(scalars.substr(from, count)));
    };
    const auto year = integer(0, 4);
    const auto month = integer(5, 2);
    const auto day = integer(8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    DateFields fields{.year = *year, .month = *month, .day = *day};

    std::u32string rest = scalars.substr(10);
    if (rest.empty())
        return formDate(fields);
    if (rest.front() != U'T' && rest.front() != U't' && rest.front() != U' ')
        return std::nullopt;
    rest.erase(0, 1);
    std::size_t timeEnd = 0;
    while (timeEnd < rest.size() && (Text::isNumberCharacter(rest[timeEnd]) ||
                                     rest[timeEnd] == U':' || rest[timeEnd] == U'.'))
        ++timeEnd;
    const std::string time = Text::fromCodePoints(rest.substr(0, timeEnd));
    const std::string zoneText = Text::fromCodePoints(rest.substr(timeEnd));
    const auto zone = Text::trimWhitespace(zoneText);
    if (!readTime(time, fields, true))
        return std::nullopt;
    if (!zone.empty()) {
        const auto offset = zoneOffset(zone);
        if (!offset)
            return std::nullopt;
        fields.offsetSeconds = *offset;
    }
    return formDate(fields);
}

std::optional<Date> RobotsDate::parseDayMonthYear(std::string_view value) {
    // Text before a comma is a weekday.
    if (const std::size_t comma = value.find(','); comma != std::string_view::npos)
        value = value.substr(comma + 1);
    const auto parts = splitAtWhiteSpace(value);
    if (parts.empty())
        return std::nullopt;

    std::string_view dayText, monthText, yearText;
    std::optional<std::size_t> timeIndex;
    if (parts[0].find('-') != std::string_view::npos) {
        const auto pieces = splitDroppingEmpty(parts[0], '-');
        if (pieces.size() != 3)
            return std::nullopt;
        dayText = pieces[0];
        monthText = pieces[1];
        yearText = pieces[2];
        timeIndex = 1;
    } else {
        if (parts.size() < 3)
            return std::nullopt;
        dayText = parts[0];
        monthText = parts[1];
        yearText = parts[2];
        timeIndex = 3;
    }

    const auto day = Text::parseInteger(dayText);
    const auto month = monthNumbers().find(Text::lowercased(Text::graphemePrefix(monthText, 3)));
    auto year = Text::parseInteger(yearText);
    if (!day || month == monthNumbers().end() || !year)
        return std::nullopt;
    if (Text::graphemeCount(yearText) == 2)
        *year += *year < 70 ? 2000 : 1900;
    DateFields fields{.year = *year, .month = month->second, .day = *day};

    if (*timeIndex < parts.size()) {
        if (!readTime(parts[*timeIndex], fields, false))
            return std::nullopt;
        if (*timeIndex + 1 < parts.size()) {
            const auto offset = zoneOffset(parts[*timeIndex + 1]);
            if (!offset)
                return std::nullopt;
            fields.offsetSeconds = *offset;
        }
    }
    return formDate(fields);
}

std::optional<std::int64_t> RobotsDate::zoneOffset(std::string_view designator) {
    const std::string lower = Text::lowercased(designator);
    if (const auto named = zoneHours().find(lower); named != zoneHours().end())
        return static_cast<std::int64_t>(named->second) * 3600;
    if (lower.empty() || (lower.front() != '+' && lower.front() != '-'))
        return std::nullopt;
    const std::int64_t sign = lower.front() == '-' ? -1 : 1;
    std::u32string digits;
    for (const char32_t c : Text::toCodePoints(std::string_view(lower).substr(1))) {
        if (Text::isNumberCharacter(c))
            digits.push_back(c);
    }
    if (digits.size() != 4)
        return std::nullopt;
    const auto hours = Text::parseInteger(Text::fromCodePoints(digits.substr(0, 2)));
    const auto minutes = Text::parseInteger(Text::fromCodePoints(digits.substr(2, 2)));
    if (!hours || !minutes)
        return std::nullopt;
    return sign * (*hours * 3600 + *minutes * 60);
}

const std::map<std::string, int, std::less<>>& RobotsDate::monthNumbers() {
    static const std::map<std::string, int, std::less<>> months{
        {"jan", 1}, {"feb", 2}, {"mar", 3}, {"apr", 4},  {"may", 5},  {"jun", 6},
        {"jul", 7}, {"aug", 8}, {"sep", 9}, {"oct", 10}, {"nov", 11}, {"dec", 12}};
    return months;
}

const std::map<std::string, int, std::less<>>& RobotsDate::zoneHours() {
    static const std::map<std::string, int, std::less<>> zones{
        {"z", 0},    {"ut", 0},   {"utc", 0},  {"gmt", 0},  {"est", -5}, {"edt", -4},
        {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6}, {"pst", -8}, {"pdt", -7}};
    return zones;
}

} // namespace vantorel
