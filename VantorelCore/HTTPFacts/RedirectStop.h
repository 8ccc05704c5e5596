#pragma once

// Why the crawler stopped following redirects before a final response, and
// the redaction that every Location text passes through before it reaches a
// record or a message.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class Regex;

struct RedirectStop {
    enum class Reason {
        loop,
        hopLimit,
        missingLocation,
        invalidLocation,
        privateNetwork,
        offOrigin,
    };

    Reason reason = Reason::loop;
    // Only with hopLimit: the redirects that were followed.
    std::optional<std::int64_t> limit;
    // The Location value concerned, always redacted before it is stored.
    std::optional<std::string> location;

    bool operator==(const RedirectStop&) const = default;
    Json toJSON() const;
    static RedirectStop fromJSON(const Json& json);

    // The pages screen's line: "Stopped: too many hops (followed 19
    // redirects, not the next)".
    std::string detailLine() const;

    // A URL or Location text without user name and password, cut to
    // maxLocationLength characters plus "…". Never keeps user information
    // as received: should the redaction patterns be unavailable or a search
    // give up, everything up to the last "@" is dropped instead.
    static std::string redactedLocation(std::string_view text);
};

template <>
struct EnumTable<RedirectStop::Reason> {
    static constexpr std::array entries{
        EnumEntry{RedirectStop::Reason::loop, "loop", "redirect loop"},
        EnumEntry{RedirectStop::Reason::hopLimit, "hop_limit", "too many hops"},
        EnumEntry{RedirectStop::Reason::missingLocation, "missing_location", "no Location header"},
        EnumEntry{RedirectStop::Reason::invalidLocation, "invalid_location", "invalid Location"},
        EnumEntry{RedirectStop::Reason::privateNetwork, "private_network",
                  "target on a private network, not followed"},
        EnumEntry{RedirectStop::Reason::offOrigin, "off_origin",
                  "target off the origin, not followed"},
    };
};

namespace detail {
// The redaction with the given patterns; a null pattern stands for one that
// could not be built.
std::string redactLocation(std::string_view text, const Regex* userInfoAtStart,
                           const Regex* userInfoAfterSlashes);
} // namespace detail

} // namespace vantorel
