#pragma once

// Status texts: "HTTP 404 Not Found" from a fixed table of reason phrases,
// and the one-line status of a page on the pages screen.

#include <VantorelCore/HTTPFacts/TransportFailure.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// The reason phrase of a code in the fixed table, or none (every 1xx and 2xx
// code among others).
std::optional<std::string_view> reasonPhrase(std::int64_t statusCode);

// "HTTP ", the code and, when the table has one, a space and the phrase;
// "no response" for 0.
std::string httpStatusText(std::int64_t statusCode);

// The pages screen's one-line status of a page, from its final status code
// (0 when no HTTP answer came), its stored fetch error and its transport
// failure: "404 Not Found · Search Console: Not found (404)", "200",
// "Host not found (DNS).".
std::string pageStatusSummary(std::int64_t statusCode, const std::optional<std::string>& fetchError,
                              std::optional<TransportFailure> transportFailure);

} // namespace vantorel
