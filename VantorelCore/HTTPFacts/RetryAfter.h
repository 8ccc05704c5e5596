#pragma once

// Reading a Retry-After header value as a delay (delta-seconds or an HTTP
// date), the HTTP-date parser that the sitemap reader also uses for the Date
// header, and the texts that describe a wait.

#include <VantorelCore/Support/Date.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::RetryAfter {

// The delay in seconds (zero or more) that a Retry-After value asks for, or
// none when the value is neither a run of ASCII digits nor an HTTP date.
std::optional<double> delay(std::string_view value, Date now);

// The instant named by an IMF-fixdate, an obsolete RFC 850 date (two-digit
// year) or an asctime date; none for anything else, including dates in UTC
// or with a numeric offset.
std::optional<Date> parseHTTPDate(std::string_view text);

// "Retry-After: 120 (about 2 minutes)", with the value exactly as received.
std::string describe(std::string_view value, Date now);

// A wait rounded for display: "45 s", "about 2 minutes", "about 3 hours",
// "about 2 days", "far in the future". A negative or NaN input reads as 0.
std::string durationText(double seconds);

} // namespace vantorel::RetryAfter
