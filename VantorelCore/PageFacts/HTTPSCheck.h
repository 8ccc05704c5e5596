#pragma once

// The one HTTPS request the crawler makes for a start page served over
// plain HTTP: does the site have no HTTPS at all, or only no redirect?

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct HTTPSCheck {
    enum class Outcome { httpsWorks, redirectsAway, httpsError, noResponse, blockedByRobotsTxt };

    std::string httpURL;  // the page URL that was served over HTTP
    std::string httpsURL; // its HTTPS counterpart
    Outcome outcome = Outcome::noResponse;
    std::int64_t statusCode = 0; // 0 without an answer or a request
    std::optional<std::string> finalURL;
    // For noResponse: the raw value of the TransportFailure, when known.
    std::optional<std::string> transportFailure;

    bool operator==(const HTTPSCheck&) const = default;

    // The https URL to ask for an http URL on the default port: the same
    // host, path and query, without port, fragment, user name or password.
    // Nothing for other schemes or ports, or without a host.
    static std::optional<std::string> httpsCounterpart(std::string_view url);

    // Whether a page answered 2xx with its requested and final URL both on http.
    static bool isServedOverHTTP(std::int64_t statusCode, std::string_view url,
                                 std::string_view finalURL);

    // "https://example.com/ answers HTTP 200: HTTPS works, only the redirect is missing"
    std::string summary() const;

    Json toJSON() const;
    static HTTPSCheck fromJSON(const Json& json);
};

template <>
struct EnumTable<HTTPSCheck::Outcome> {
    static constexpr std::array entries{
        EnumEntry{HTTPSCheck::Outcome::httpsWorks, "https_works"},
        EnumEntry{HTTPSCheck::Outcome::redirectsAway, "redirects_away"},
        EnumEntry{HTTPSCheck::Outcome::httpsError, "https_error"},
        EnumEntry{HTTPSCheck::Outcome::noResponse, "no_response"},
        EnumEntry{HTTPSCheck::Outcome::blockedByRobotsTxt, "blocked_by_robots_txt"},
    };
};

} // namespace vantorel
