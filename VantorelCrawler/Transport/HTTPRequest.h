#pragma once

#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Transport/ResourceBodyPolicy.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// One GET request the crawler sends to an audited site.
struct HTTPRequest {
    // Sent when `accept` is absent.
    static constexpr std::string_view defaultAccept =
        "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

    URL url;
    std::string userAgent;
    // Seconds the request may wait for data before it ends as "Timed out.".
    double timeout = 20;
    // The most body bytes kept, or counted for a countIdentity resource.
    std::int64_t maxBodyBytes = 0;
    // Seconds the whole exchange may take, from the moment it starts.
    double deadline = 60;
    std::optional<std::string> accept;
    // Also download the body of a JSON answer.
    bool readsJSONBody = false;
    // Download the body whatever its media type.
    bool readsAnyBody = false;
    // Sent as Accept-Encoding only when present.
    std::optional<std::string> acceptEncoding;
    // Absent for pages and site files; set by resource checks.
    std::optional<ResourceBodyPolicy> resourceBody;

    bool operator==(const HTTPRequest&) const = default;
};

} // namespace vantorel
