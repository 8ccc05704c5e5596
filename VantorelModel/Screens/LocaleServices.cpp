/*
 * Formats and parses numbers, words dates and orders text for one locale and time zone. The
 * methods that need ICU ask formatters for the calling thread's set, which makes each ICU object
 * on first use and keeps it for later calls. Dates go to ICU as milliseconds in a double and come
 * back as whole microseconds. relativeDate and relativeDateChange both measure with
 * relativeOffset, so the moment of change fits the text on show. Failures that ICU reports become
 * ICUFailure, but a text that is not a whole number just parses to nothing.
 */
#include <VantorelCore/Text/ICUFailure.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <utility>

namespace vantorel {

namespace {

// U_FAILURE is true only for codes above zero, so ICU's warnings, such as one about falling back
// to the default locale's data, pass without a throw.
void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status))
        throw ICUFailure(what);
}

icu::Locale icuLocale(const std::string& id) {
    return id.empty() ? icu::Locale::getDefault() : icu::Locale::createFromName(id.c_str());
}

// The caller owns the result; both callers hand it straight to an ICU function that adopts it. For
// an unknown ID ICU returns a zone that behaves like GMT, not null.
icu::TimeZone* newTimeZone(const std::string& id) {
    return id.empty() ? icu::TimeZone::createDefault()
                      : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Dividing by a double keeps the part below a millisecond: 1,500 microseconds become 1.5.
UDate icuDate(Date date) {
    return static_cast<UDate>(date.time_since_epoch().count()) / 1000.0;
}

// Rounding matters because the product can fall just short of a whole number, and truncation would
// then lose a microsecond.
Date dateOf(UDate date) {
    return Date(std::chrono::microseconds(std::llround(date * 1000.0)));
}

// The units of relative dates, largest first.
constexpr std::pair<UCalendarDateFields, URelativeDateTimeUnit> relativeUnits[] = {
    {UCAL_YEAR, UDAT_REL_UNIT_YEAR},         {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
    {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
    {UCAL_HOUR, UDAT_REL_UNIT_HOUR},         {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
    {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
};
constexpr std::size_t secondsUnit = std::size(relativeUnits) - 1;

struct RelativeOffset {
    std::size_t unit = secondsUnit; // into relativeUnits
    int32_t count = 0;              // negative for the past
};

// The largest unit of the calendar difference from `from` to `to` that is
// not zero, and its count.
RelativeOffset relativeOffset(icu::Calendar& calendar, UDate from, UDate to) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar belongs to the whole thread and earlier work leaves it at some other moment, so
    // each measurement must set it first.
    calendar.setTime(from, status);
    check(status, "ICU's calendar refused a date");
    // fieldDifference moves the calendar on by what it counted, so each
    // smaller unit measures only the rest.
    for (std::size_t unit = 0; unit < std::size(relativeUnits); ++unit) {
        // From March 1, 10:00 to March 3, 09:00 the years, months and weeks are 0 and the days are
        // 1, so the result is one day and the other 23 hours are dropped. When `to` is earlier the
        // count is negative.
        const int32_t difference = calendar.fieldDifference(to, relativeUnits[unit].first, status);
        check(status, "ICU's calendar could not measure a difference");
        if (difference != 0)
            return {unit, difference};
    }
    // Less than a second apart: the defaults give a count of 0 in seconds.
    return {};
}

// ICU's formatters and collators are not to be shared between threads, and
// they cost something to make, so each thread keeps one set per locale and
// zone, made when first needed.
class Formatters {
public:
    Formatters(const std::string& localeID, const std::string& timeZoneID)
        : m_locale(icuLocale(localeID))
        , m_timeZoneID(timeZoneID) {}

    icu::NumberFormat& numbers() {
        if (!m_numbers) {
            UErrorCode status = U_ZERO_ERROR;
            m_numbers.reset(icu::NumberFormat::createInstance(m_locale, status));
            check(status, "ICU's number format is unavailable");
        }
        return *m_numbers;
    }

    icu::NumberFormat& integerParser() {
        if (!m_integerParser) {
            UErrorCode status = U_ZERO_ERROR;
            m_integerParser.reset(icu::NumberFormat::createInstance(m_locale, status));
            check(status, "ICU's number format is unavailable");
            // Parsing then stops at the decimal separator, which parseInteger notices as text left
            // over. The setting stays with the object, hence a format apart from numbers().
            m_integerParser->setParseIntegerOnly(true);
        }
        return *m_integerParser;
    }

    icu::DateFormat& dateTimes() {
        if (!m_dateTimes) {
            m_dateTimes.reset(icu::DateFormat::createDateTimeInstance(
                icu::DateFormat::kMedium, icu::DateFormat::kShort, m_locale));
            // This ICU factory takes no status argument, so a null result is the only sign of
            // failure.
            if (!m_dateTimes)
                throw ICUFailure("ICU's date format is unavailable");
            m_dateTimes->adoptTimeZone(newTimeZone(m_timeZoneID));
        }
        return *m_dateTimes;
    }

    icu::RelativeDateTimeFormatter& relativeDates() {
        if (!m_relativeDates) {
            UErrorCode status = U_ZERO_ERROR;
            // The null lets ICU make its own number format for the locale. The formatter would
            // adopt one passed in, so the object owned by m_numbers must not be given here.
            m_relativeDates = std::make_unique<icu::RelativeDateTimeFormatter>(
                m_locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
            check(status, "ICU's relative date format is unavailable");
        }
        return *m_relativeDates;
    }

    icu::Calendar& calendar() {
        if (!m_calendar) {
            UErrorCode status = U_ZERO_ERROR;
            // createInstance adopts the zone, so it must not be deleted here.
            m_calendar.reset(
                icu::Calendar::createInstance(newTimeZone(m_timeZoneID), m_locale, status));
            check(status, "ICU's calendar is unavailable");
        }
        return *m_calendar;
    }

    icu::Collator& collator() {
        if (!m_collator) {
            UErrorCode status = U_ZERO_ERROR;
            m_collator.reset(icu::Collator::createInstance(m_locale, status));
            check(status, "ICU's collator is unavailable");
            // Secondary strength compares letters and accents but not case; ICU's usual tertiary
            // strength would tell "a" from "A". Comparisons and sort keys both use this collator,
            // so a change here affects both alike.
            m_collator->setStrength(icu::Collator::SECONDARY);
            m_collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
            check(status, "ICU's collator refused numeric order");
        }
        return *m_collator;
    }

private:
    icu::Locale m_locale;
    std::string m_timeZoneID;
    std::unique_ptr<icu::NumberFormat> m_numbers;
    std::unique_ptr<icu::NumberFormat> m_integerParser;
    std::unique_ptr<icu::DateFormat> m_dateTimes;
    std::unique_ptr<icu::RelativeDateTimeFormatter> m_relativeDates;
    std::unique_ptr<icu::Calendar> m_calendar;
    std::unique_ptr<icu::Collator> m_collator;
};

Formatters& formatters(const std::string& localeID, const std::string& timeZoneID) {
    // Services with the same locale and zone share a set within a thread. An empty ID is a key of
    // its own, and its default is looked up when the set needs it. The returned reference must
    // stay on this thread, as the set dies with it.
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Formatters>> sets;
    auto& slot = sets[{localeID, timeZoneID}];
    if (!slot)
        slot = std::make_unique<Formatters>(localeID, timeZoneID);
    return *slot;
}

} // namespace

LocaleServices::LocaleServices(std::string localeID, std::optional<Date> fixedNow,
                               std::string timeZoneID)
    : m_localeID(std::move(localeID))
    , m_timeZoneID(std::move(timeZoneID))
    , m_fixedNow(fixedNow) {}

// m_fixedNow stays empty, so now() reaches the clock; with a null clock it falls through to the
// system time.
LocaleServices::LocaleServices(std::string localeID, std::shared_ptr<const Clock> clock,
                               std::string timeZoneID)
    : m_localeID(std::move(localeID))
    , m_timeZoneID(std::move(timeZoneID))
    , m_clock(std::move(clock)) {}

std::string LocaleServices::groupedInteger(std::int64_t value) const {
    icu::UnicodeString text;
    formatters(m_localeID, m_timeZoneID).numbers().format(static_cast<int64_t>(value), text);
    return utf8(text);
}

std::string LocaleServices::plainInteger(std::int64_t value) const {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room and its error code needs no check.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string LocaleServices::groupedCount(std::int64_t count, std::string_view singular,
                                         std::string_view plural) const {
    return groupedInteger(count) + " " + std::string(Text::pluralized(count, singular, plural));
}

std::optional<std::int64_t> LocaleServices::parseInteger(std::string_view text) const {
    const auto trimmed = Text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty())
        return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(trimmed.data(), static_cast<int32_t>(trimmed.size())));
    icu::Formattable result;
    icu::ParsePosition position(0);
    // The position and input.length() both count UTF-16 units, so they can be compared. In en_US
    // "1.5" stops at index 1 of 3 and is refused, while "1,234" reaches index 5 of 5.
    formatters(m_localeID, m_timeZoneID).integerParser().parse(input, result, position);
    // The whole text must be the number: "12abc" and "1.5" are not whole numbers.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // For a number outside 64 bits getInt64 returns the nearest limit and reports the overflow
    // only through status, so the value must not be used before that check.
    const int64_t value = result.getInt64(status);
    if (U_FAILURE(status) || status == U_INVALID_FORMAT_ERROR)
        return std::nullopt;
    return value;
}

std::string LocaleServices::dateTime(Date date) const {
    icu::UnicodeString text;
    formatters(m_localeID, m_timeZoneID).dateTimes().format(icuDate(date), text);
    return utf8(text);
}

std::string LocaleServices::relativeDate(Date date) const {
    auto& set = formatters(m_localeID, m_timeZoneID);
    // Measuring from now to the date makes past dates negative, which is the sign the formatter
    // expects.
    const RelativeOffset offset = relativeOffset(set.calendar(), icuDate(now()), icuDate(date));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    // format prefers a word where the locale has one, such as "yesterday" for -1 day;
    // formatNumeric would say "1 day ago".
    set.relativeDates().format(static_cast<double>(offset.count), relativeUnits[offset.unit].second,
                               text, status);
    check(status, "ICU could not format a relative date");
    return utf8(text);
}

Date LocaleServices::relativeDateChange(Date date) const {
    icu::Calendar& calendar = formatters(m_localeID, m_timeZoneID).calendar();
    // Now is read once, so that a moving clock cannot shift the start of the search while it runs.
    const Date current = now();
    const auto offsetAt = [&](Date moment) {
        return relativeOffset(calendar, icuDate(moment), icuDate(date));
    };
    const RelativeOffset shown = offsetAt(current);
    const auto differs = [&](Date moment) {
        const RelativeOffset offset = offsetAt(moment);
        return offset.unit != shown.unit || offset.count != shown.count;
    };
    // `date` moved by `count` of the unit.
    const auto moved = [&](std::size_t unit, int32_t count) {
        UErrorCode status = U_ZERO_ERROR;
        calendar.setTime(icuDate(date), status);
        calendar.add(relativeUnits[unit].first, count, status);
        const UDate at = calendar.getTime(status);
        check(status, "ICU's calendar could not move a date");
        return dateOf(at);
    };
    constexpr std::chrono::microseconds step{1};
    // A moment by which the text has surely changed, and the likeliest
    // first one: past, when another whole unit has passed or one of a
    // larger unit has; future, just after the date is exactly that far ahead.
    Date surely;
    Date likely;
    if (shown.count < 0) {
        // A date at 12:00 seen at 12:05:30 has count -5, so it is moved by 1 + 5 = 6 minutes, to
        // 12:06.
        surely = moved(shown.unit, 1 - shown.count);
        likely = surely;
        // A date of January 1 shown as 4 weeks ago would reach 5 weeks on February 5, but a whole
        // month has passed on February 1, so the earlier moment is the better guess.
        for (std::size_t larger = 0; larger < shown.unit; ++larger)
            likely = std::min(likely, moved(larger, 1));
    } else if (shown.count > 0) {
        // Exactly 5 minutes ahead still counts as 5, so for a date at 12:10 the change comes one
        // step after 12:05.
        surely = moved(shown.unit, -shown.count) + step;
        likely = surely;
    } else {
        // One second after the later of the two moments, the date lies at least a whole second
        // back, so the count is no longer 0.
        surely = std::max(date, current) + std::chrono::seconds(1);
        likely = surely;
    }
    surely = std::max(surely, current + step);
    // The guess is taken only if the text differs there and not one microsecond earlier, which
    // shows that the change falls exactly on it.
    if (likely > current && likely <= surely && differs(likely) && !differs(likely - step))
        return likely;
    // The calendar's units are not of one length (a month after January 31
    // is not four weeks after it): the first moment, found by halving.
    Date same = current;
    // At `same` the text still reads as shown, and at `surely` it differs. Each round keeps both
    // true and halves the gap, so a day takes about 37 rounds, and the loop ends with the two one
    // microsecond apart.
    while (surely - same > step) {
        const Date middle = same + (surely - same) / 2;
        (differs(middle) ? surely : same) = middle;
    }
    return surely;
}

Date LocaleServices::now() const {
    // A fixed time wins over a clock, and the system time is the last resort.
    if (m_fixedNow)
        return *m_fixedNow;
    if (m_clock)
        return m_clock->now();
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

int LocaleServices::compareLocalized(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = formatters(m_localeID, m_timeZoneID)
                                        .collator()
                                        .compareUTF8(icu::StringPiece(a.data(), a.size()),
                                                     icu::StringPiece(b.data(), b.size()), status);
    check(status, "ICU could not compare two texts");
    // ICU's results for less, equal and greater are -1, 0 and 1, so the cast keeps the sign that
    // callers test.
    return static_cast<int>(result);
}

std::string LocaleServices::localizedSortKey(std::string_view text) const {
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    icu::Collator& collator = formatters(m_localeID, m_timeZoneID).collator();
    std::string key(64, '\0');
    for (;;) {
        const int32_t length = collator.getSortKey(input, reinterpret_cast<uint8_t*>(key.data()),
                                                   static_cast<int32_t>(key.size()));
        // Zero is ICU's sign of failure here, and it must be caught before the length is reduced
        // by one below.
        if (length <= 0)
            throw ICUFailure("ICU could not make a sort key");
        if (static_cast<std::size_t>(length) <= key.size()) {
            // The key ends in a zero byte, which adds nothing to the order.
            key.resize(static_cast<std::size_t>(length) - 1);
            return key;
        }
        // getSortKey returns the length it needs even when the buffer is too small. A key of 150
        // bytes fails to fit in 64, the buffer grows to 150, and the second round returns 149
        // bytes without the final zero.
        key.resize(static_cast<std::size_t>(length));
    }
}

int LocaleServices::compareCodePoints(std::string_view a, std::string_view b) {
    const int result = Text::standardOrderKey(a).compare(Text::standardOrderKey(b));
    // Only the sign of compare has a meaning, so it is reduced to -1, 0 or 1.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace vantorel
