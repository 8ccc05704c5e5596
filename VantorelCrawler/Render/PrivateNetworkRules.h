#pragma once

// The rules that keep a rendered page off the user's own machine and
// network: 16 URL patterns (the rule set "vantorel-private-network-v1"),
// applied to the parsed host of every request a page on a public host
// makes, together with SiteURL::isPrivateOrLocalHost, which also covers
// internal name spaces (.lan, .internal, .home.arpa, ...), every spelling of
// private IPv4 and IPv6 addresses and names with a trailing dot. Matching
// the parsed host, not the URL text, keeps user information ("http://x@10.0.0.1/")
// from hiding the host.

#include <VantorelCore/URL/URL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class PrivateNetworkRules {
public:
    // The rule set's name; the suffix is its version.
    static constexpr std::string_view identifier = "vantorel-private-network-v1";

    static const std::array<std::string_view, 16>& patterns();

    // The rule list as a content-blocker document: one {"trigger":{"url-filter":…},
    // "action":{"type":"block"}} object per pattern, in order, no white space,
    // backslashes doubled.
    static std::string ruleListJSON();

    // False only when the patterns do not compile, which leaves renders that
    // need the rules unable to run.
    static bool available();

    // Whether a request to `url` must be blocked. A text that does not parse
    // as a URL is blocked: its host cannot be judged.
    static bool blocks(const URL& url);
    static bool blocks(std::string_view urlText);
    // The same judgement for a host and port, as a proxy sees a connection.
    static bool blocksHost(std::string_view host, std::optional<std::uint16_t> port);

    // Whether one of the 16 patterns alone matches a URL text.
    static bool patternsMatch(std::string_view urlText);
};

} // namespace vantorel
