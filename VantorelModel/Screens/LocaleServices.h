#pragma once

// Numbers, dates and text order as the user's locale shows them, for every
// screen. Backed by ICU directly, so that the screen rules and the widgets
// give the same strings with or without a QApplication.
//
// A LocaleServices is a value: its methods are const, and several threads
// may use one at once (each thread formats with ICU objects of its own).
// Tests pin the locale, the time zone and "now".

#include <VantorelCore/Support/Clock.h>
#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class LocaleServices {
public:
    // An empty locale or zone means the process default (ICU reads it from
    // the environment at start-up; later changes are not followed).
    explicit LocaleServices(std::string localeID = {}, std::optional<Date> fixedNow = std::nullopt,
                            std::string timeZoneID = {});
    // "Now" read from `clock`: tests move it with the model's clock.
    LocaleServices(std::string localeID, std::shared_ptr<const Clock> clock,
                   std::string timeZoneID = {});

    const std::string& localeID() const { return m_localeID; }

    // "12,345" in en_US, "12.345" in de_DE.
    std::string groupedInteger(std::int64_t value) const;
    // "12345" in every locale.
    std::string plainInteger(std::int64_t value) const;
    // The grouped count, a blank and the word for that count: "1 page",
    // "1,234 pages".
    std::string groupedCount(std::int64_t count, std::string_view singular,
                             std::string_view plural) const;
    // A number field's text: a whole number in the locale's form (grouping
    // separators accepted, white space around it ignored); nothing for
    // anything else, a fraction or a value outside 64 bits included.
    std::optional<std::int64_t> parseInteger(std::string_view text) const;

    // Abbreviated date and short time: "Mar 5, 2025, 3:04 PM" in en_US.
    std::string dateTime(Date date) const;
    // Named form with full unit names, relative to now(): "yesterday",
    // "5 minutes ago", "in 2 weeks". The unit is the largest non-zero one of
    // the calendar difference among years, months, weeks, days, hours,
    // minutes and seconds.
    std::string relativeDate(Date date) const;
    // The first moment after now() at which relativeDate(date) reads
    // otherwise ("5 minutes ago" becomes "6 minutes ago" a minute after it
    // came), so that a shown relative date can be redrawn when it changes.
    Date relativeDateChange(Date date) const;
    Date now() const;

    // The localized standard comparison: case-insensitive, digit runs by
    // their value ("a2" before "a10"), diacritics significant. <0, 0 or >0.
    int compareLocalized(std::string_view a, std::string_view b) const;
    // The bytes that compare (as std::string) as compareLocalized does, for
    // sorting many rows by one text without comparing each pair anew.
    std::string localizedSortKey(std::string_view text) const;

    // Code-point order of the NFC forms: case-sensitive, not localized.
    static int compareCodePoints(std::string_view a, std::string_view b);

private:
    std::string m_localeID;
    std::string m_timeZoneID;
    std::optional<Date> m_fixedNow;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace vantorel
