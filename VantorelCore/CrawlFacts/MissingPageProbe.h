#pragma once

// How one origin of the scanned site answers a request for a page that
// cannot exist. The crawler requests a made-up URL on each crawled origin
// after the crawl and keeps the probes in the crawl facts.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Page/MissingPageTemplate.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct CrawlFacts;

struct MissingPageProbe {
    // The made-up path: this prefix, then a fresh lower-case UUID.
    static constexpr std::string_view pathPrefix = "/vantorel-missing-page-";

    enum class Outcome {
        notFound,                  // 404 or 410
        clientError,               // another 4xx
        success,                   // 2xx without noindex
        successNoindex,            // 2xx that says noindex
        successJavaScriptRedirect, // 2xx whose scripts go to an address that answers 404 or 410
        redirectedOffOrigin,       // a redirect off the origin, not followed
        redirectUnresolved,        // still a redirect (3xx)
        serverError,               // 5xx or 429
        noResponse,                // status 0
        blockedByRobotsTxt,        // not requested: robots.txt disallows it
        other,                     // 1xx, 600 and above
    };

    // Where a script on the answer sent the browser.
    struct ScriptTarget {
        std::string url;
        std::int64_t statusCode = 0; // 0 when it gave no HTTP response

        bool operator==(const ScriptTarget&) const = default;
        Json toJSON() const;
        static ScriptTarget fromJSON(const Json& json);
    };

    std::string origin; // the probed origin's root URL
    std::string url;    // the made-up URL
    Outcome outcome = Outcome::other;
    std::optional<PageSnapshot> response; // absent when the URL was not requested
    std::optional<ScriptTarget> scriptTarget;

    // The outcome of a fetched answer; `redirectedOffOrigin` tells that the
    // crawler stopped at a redirect leaving the origin.
    static Outcome outcomeOf(const PageSnapshot& response, bool redirectedOffOrigin);

    bool returnsSuccessForMissingPages() const { return outcome == Outcome::success; }

    // The fingerprint of an HTML error answer with a content hash: any 404 or
    // 410, or a success that reads as an error page by its title or a
    // level-1 heading.
    std::optional<MissingPageTemplate> missingPageTemplate() const;

    // The templates of the probes, in order, leaving out probes without one.
    static std::vector<MissingPageTemplate> templates(const std::vector<MissingPageProbe>& probes);
    // Those of a scan's probes; none when the scan recorded no probes.
    static std::vector<MissingPageTemplate> templates(const CrawlFacts& facts);

    // "https://example.com/: HTTP 404 Not Found (correct)"
    std::string summaryLine() const;
    // The overview's text for a scan's probes: one line per probe, or a
    // not-checked text for an absent or empty list.
    static std::string summary(const std::optional<std::vector<MissingPageProbe>>& probes);
    // The same for a scan that crawled `crawledPages` pages: without a page
    // the probes never ran, whatever the version, the settings or the list.
    static std::string summary(const std::optional<std::vector<MissingPageProbe>>& probes,
                               std::int64_t crawledPages);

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
