#include <VantorelCore/HTTPFacts/RetryAfter.h>
#include <VantorelCore/Text/Trim.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace vantorel::RetryAfter {

namespace {

struct HTTPDateForm {
    const char* pattern;
    bool endsInGMT;
};

constexpr std::array httpDateForms{
    HTTPDateForm{"EEE, dd MMM yyyy HH:mm:ss 'GMT'", true}, // IMF-fixdate
    HTTPDateForm{"EEEE, dd-MMM-yy HH:mm:ss 'GMT'", true},  // obsolete RFC 850 form
    HTTPDateForm{"EEE MMM d HH:mm:ss yyyy", false},        // ANSI C asctime
};

bool isASCIIDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::string collapsingSpaceRuns(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result += c;
    }
    return result;
}

// Dates parsed from outside input may lie far outside what Date holds; the
// conversion saturates instead of overflowing.
std::optional<Date> parseWithPattern(const icu::UnicodeString& text, const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    // Formatters are not thread-safe; each parse makes its own.
    icu::SimpleDateFormat format(icu::UnicodeString(pattern, -1, US_INV),
                                 icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    format.adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    // Strict reading: ICU otherwise accepts a partly matched literal, so a
    // date without its "GMT" would still read.
    format.setLenient(false);
    format.setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format.setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::ParsePosition position(0);
    const UDate milliseconds = format.parse(text, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length() ||
        !std::isfinite(milliseconds))
        return std::nullopt;
    return dateFromSecondsSince1970(milliseconds / 1000.0);
}

} // namespace

std::optional<Date> parseHTTPDate(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const auto unicodeText = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (const auto& form : httpDateForms) {
        // ICU takes a literal missing at the very end of the text as matched,
        // even when parsing strictly; the zone name is required here.
        if (form.endsInGMT && !text.ends_with("GMT"))
            continue;
        if (auto date = parseWithPattern(unicodeText, form.pattern))
            return date;
    }
    return std::nullopt;
}

std::optional<double> delay(std::string_view value, Date now) {
    const auto trimmed = Text::trimWhitespace(value);
    if (trimmed.empty())
        return std::nullopt;
    if (isASCIIDigits(trimmed)) {
        double seconds = 0;
        const auto [end, error] =
            std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), seconds);
        if (error != std::errc() || end != trimmed.data() + trimmed.size() ||
            !std::isfinite(seconds))
            return std::numeric_limits<double>::max();
        return seconds;
    }
    const auto instant = parseHTTPDate(collapsingSpaceRuns(trimmed));
    if (!instant)
        return std::nullopt;
    if (*instant <= now)
        return 0.0;
    return std::chrono::duration<double>(*instant - now).count();
}

std::string describe(std::string_view value, Date now) {
    std::string text = "Retry-After: ";
    text += value;
    if (const auto seconds = delay(value, now))
        text += " (" + durationText(*seconds) + ")";
    else
        text += " (not a valid delay or HTTP date)";
    return text;
}

std::string durationText(double seconds) {
    if (seconds >= 1'000'000'000.0)
        return "far in the future";
    const auto n = std::isnan(seconds) || seconds < 0
                       ? std::int64_t{0}
                       : static_cast<std::int64_t>(std::round(seconds));
    if (n <= 119)
        return std::to_string(n) + " s";
    if (n < 7'200)
        return "about " + std::to_string(n / 60) + " minutes";
    if (n < 172'800)
        return "about " + std::to_string(n / 3'600) + " hours";
    return "about " + std::to_string(n / 86'400) + " days";
}

} // namespace vantorel::RetryAfter
