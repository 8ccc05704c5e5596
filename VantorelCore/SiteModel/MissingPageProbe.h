#pragma once

// How one origin of the scanned site answered a request for a page that
// cannot exist (a made-up URL under "/vantorel-missing-page-"). The crawler
// stores one per crawled origin in the crawl facts.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/PageSnapshot.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct MissingPageProbe {
    enum class Outcome {
        notFound,                  // 404 or 410
        clientError,               // another 4xx
        success,                   // 2xx without noindex
        successNoindex,            // 2xx that says noindex
        successJavaScriptRedirect, // 2xx whose scripts go to an address answering 404 or 410
        redirectedOffOrigin,       // a redirect off the origin, not followed
        redirectUnresolved,        // still a redirect
        serverError,               // 5xx or 429
        noResponse,                // status 0
        blockedByRobotsTxt,        // robots.txt disallows it; not requested
        other,                     // 1xx, 600 and above
    };

    // Where a script on the answer sent the browser.
    struct ScriptTarget {
        std::string url;
        std::int64_t statusCode = 0; // 0 without an HTTP response

        bool operator==(const ScriptTarget&) const = default;

        Json toJSON() const;
        static ScriptTarget fromJSON(const Json& json);
    };

    static constexpr std::string_view pathPrefix = "/vantorel-missing-page-";

    std::string origin; // its root URL, as the crawler wrote it
    std::string url;    // the made-up URL requested
    Outcome outcome = Outcome::noResponse;
    std::optional<PageSnapshot> response; // absent when the URL was not requested
    std::optional<ScriptTarget> scriptTarget;

    bool operator==(const MissingPageProbe&) const = default;

    Json toJSON() const;
    static MissingPageProbe fromJSON(const Json& json);
};

template <>
struct EnumTable<MissingPageProbe::Outcome> {
    using Outcome = MissingPageProbe::Outcome;
    static constexpr std::array entries{
        EnumEntry{Outcome::notFound, "not_found"},
        EnumEntry{Outcome::clientError, "client_error"},
        EnumEntry{Outcome::success, "success"},
        EnumEntry{Outcome::successNoindex, "success_noindex"},
        EnumEntry{Outcome::successJavaScriptRedirect, "success_javascript_redirect"},
        EnumEntry{Outcome::redirectedOffOrigin, "redirected_off_origin"},
        EnumEntry{Outcome::redirectUnresolved, "redirect_unresolved"},
        EnumEntry{Outcome::serverError, "server_error"},
        EnumEntry{Outcome::noResponse, "no_response"},
        EnumEntry{Outcome::blockedByRobotsTxt, "blocked_by_robots_txt"},
        EnumEntry{Outcome::other, "other"},
    };
};

} // namespace vantorel
