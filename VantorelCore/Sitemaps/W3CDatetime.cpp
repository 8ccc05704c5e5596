#include <VantorelCore/Sitemaps/W3CDatetime.h>

#include <charconv>
#include <cstdint>

namespace vantorel {

namespace {

using namespace std::chrono;

// Reads the text from its first byte; every read fails on the first deviation.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : m_text(text) {}

    bool atEnd() const { return m_offset == m_text.size(); }

    bool take(char c) {
        if (atEnd() || m_text[m_offset] != c)
            return false;
        ++m_offset;
        return true;
    }

    bool next(char c) const { return !atEnd() && m_text[m_offset] == c; }

    // Exactly `count` ASCII digits.
    std::optional<int> digits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (atEnd() || !isDigit(m_text[m_offset]))
                return std::nullopt;
            value = value * 10 + (m_text[m_offset++] - '0');
        }
        return value;
    }

    // A field of two digits within [low, high].
    std::optional<int> field(int low, int high) {
        const auto value = digits(2);
        if (!value || *value < low || *value > high)
            return std::nullopt;
        return value;
    }

    // One or more digits, as microseconds of a decimal fraction; digits
    // beyond the sixth are dropped.
    std::optional<std::int64_t> fractionMicroseconds() {
        const std::size_t begin = m_offset;
        while (!atEnd() && isDigit(m_text[m_offset]))
            ++m_offset;
        if (m_offset == begin)
            return std::nullopt;
        std::int64_t value = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            const std::size_t at = begin + i;
            value = value * 10 + (at < m_offset ? m_text[at] - '0' : 0);
        }
        return value;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view m_text;
    std::size_t m_offset = 0;
};

bool isLeapYear(int year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int daysInMonth(int year, int month) {
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

Date instant(int y, int m, int d, int hours = 0, int minutes = 0, int seconds = 0) {
    const sys_days day{year{y} / month{static_cast<unsigned>(m)} /
                       std::chrono::day{static_cast<unsigned>(d)}};
    return Date(day) + std::chrono::hours{hours} + std::chrono::minutes{minutes} +
           std::chrono::seconds{seconds};
}

// Zero-padded to at least `width` digits; a minus sign before negative values.
void appendPadded(std::string& out, std::int64_t value, int width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    for (auto length = end - buffer; length < width; ++length)
        out += '0';
    out.append(buffer, end);
}

} // namespace

std::optional<W3CDatetime> W3CDatetime::parse(std::string_view text) {
    Cursor cursor(text);
    const auto y = cursor.digits(4);
    if (!y)
        return std::nullopt;
    if (cursor.atEnd())
        return W3CDatetime{instant(*y, 1, 1), false};

    if (!cursor.take('-'))
        return std::nullopt;
    const auto m = cursor.field(1, 12);
    if (!m)
        return std::nullopt;
    if (cursor.atEnd())
        return W3CDatetime{instant(*y, *m, 1), false};

    if (!cursor.take('-'))
        return std::nullopt;
    const auto d = cursor.field(1, daysInMonth(*y, *m));
    if (!d)
        return std::nullopt;
    if (cursor.atEnd())
        return W3CDatetime{instant(*y, *m, *d), false};

    if (!cursor.take('T'))
        return std::nullopt;
    const auto hours = cursor.field(0, 23);
    if (!hours || !cursor.take(':'))
        return std::nullopt;
    const auto minutes = cursor.field(0, 59);
    if (!minutes || cursor.atEnd())
        return std::nullopt;

    int seconds = 0;
    std::int64_t fraction = 0;
    if (cursor.take(':')) {
        const auto s = cursor.field(0, 59);
        if (!s || cursor.atEnd())
            return std::nullopt;
        seconds = *s;
        if (cursor.take('.')) {
            const auto micro = cursor.fractionMicroseconds();
            if (!micro || cursor.atEnd())
                return std::nullopt;
            fraction = *micro;
        }
    }

    std::int64_t offsetSeconds = 0;
    if (cursor.take('Z')) {
        // nothing more may follow
    } else if (cursor.next('+') || cursor.next('-')) {
        const bool negative = cursor.next('-');
        cursor.take(negative ? '-' : '+');
        const auto offsetHours = cursor.field(0, 23);
        if (!offsetHours || !cursor.take(':'))
            return std::nullopt;
        const auto offsetMinutes = cursor.field(0, 59);
        if (!offsetMinutes)
            return std::nullopt;
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (negative ? -1 : 1);
    } else {
        return std::nullopt;
    }
    if (!cursor.atEnd())
        return std::nullopt;

    const Date start = instant(*y, *m, *d, *hours, *minutes, seconds) + microseconds{fraction} -
                       std::chrono::seconds{offsetSeconds};
    return W3CDatetime{start, true};
}

bool W3CDatetime::isFuture(Date reference) const {
    if (hasTime)
        return start - futureToleranceWithTime > reference;
    return start - futureToleranceForDate > reference;
}

std::string W3CDatetime::utcString(Date value) {
    const auto wholeSeconds = floor<std::chrono::seconds>(value);
    const auto day = floor<days>(wholeSeconds);
    const year_month_day date{day};
    const hh_mm_ss time{wholeSeconds - day};

    std::string text;
    text.reserve(20);
    appendPadded(text, static_cast<int>(date.year()), 4);
    text += '-';
    appendPadded(text, static_cast<unsigned>(date.month()), 2);
    text += '-';
    appendPadded(text, static_cast<unsigned>(date.day()), 2);
    text += 'T';
    appendPadded(text, time.hours().count(), 2);
    text += ':';
    appendPadded(text, time.minutes().count(), 2);
    text += ':';
    appendPadded(text, time.seconds().count(), 2);
    text += 'Z';
    return text;
}

} // namespace vantorel
