#include <VantorelCore/HTTPFacts/RedirectLimits.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Regex.h>

namespace vantorel {

namespace {

// User information after an optional leading scheme and any slashes or
// backslashes at the start.
constexpr std::string_view userInfoAtStartPattern =
    R"(^((?:[A-Za-z][A-Za-z0-9+.\-]*:(?=[/\\])|(?i:https?):)?[/\\]*)[^/?#\\]*@)";
// User information after any pair of slashes or backslashes.
constexpr std::string_view userInfoAfterSlashesPattern = R"(([/\\]{2})[^/?#\\]*@)";
// User information after an http or https scheme anywhere in the text, with
// one slash or none: browsers read "http:/u:p@host" and "http:u:p@host" with
// credentials, and the first pattern finds them only at the very start.
constexpr std::string_view userInfoAfterWebSchemePattern = R"(((?i:https?):[/\\]*)[^/?#\\]*@)";

const Regex* usable(const std::optional<Regex>& compiled) {
    return compiled ? &*compiled : nullptr;
}

} // namespace

namespace detail {

std::string redactLocation(std::string_view text, const Regex* userInfoAtStart,
                           const Regex* userInfoAfterSlashes) {
    static const std::optional<Regex> userInfoAfterWebScheme =
        Regex::compile(userInfoAfterWebSchemePattern);
    std::optional<std::string> redacted;
    if (userInfoAtStart && userInfoAfterSlashes && userInfoAfterWebScheme) {
        redacted = userInfoAtStart->tryReplaceAll(text, "$1");
        if (redacted)
            redacted = userInfoAfterSlashes->tryReplaceAll(*redacted, "$1");
        if (redacted)
            redacted = userInfoAfterWebScheme->tryReplaceAll(*redacted, "$1");
    }
    if (!redacted) {
        // A pattern that could not be built or a search that gave up: both
        // patterns need an "@", so nothing before the last one is kept.
        const auto at = text.rfind('@');
        redacted = std::string(at == std::string_view::npos ? text : text.substr(at + 1));
    }
    return Text::cutAddingEllipsis(*redacted, RedirectLimits::maxLocationLength);
}

} // namespace detail

std::string RedirectStop::redactedLocation(std::string_view text) {
    static const std::optional<Regex> userInfoAtStart = Regex::compile(userInfoAtStartPattern);
    static const std::optional<Regex> userInfoAfterSlashes =
        Regex::compile(userInfoAfterSlashesPattern);
    return detail::redactLocation(text, usable(userInfoAtStart), usable(userInfoAfterSlashes));
}

std::string RedirectStop::detailLine() const {
    std::string line = "Stopped: ";
    line += enumLabel(reason);
    if (limit)
        line += " (followed " + std::to_string(*limit) + " redirects, not the next)";
    if (location)
        line += ", Location \"" + *location + "\"";
    return line;
}

Json RedirectStop::toJSON() const {
    Json json = Json::object();
    json::put(json, "reason", reason);
    json::putIfPresent(json, "limit", limit);
    json::putIfPresent(json, "location", location);
    return json;
}

RedirectStop RedirectStop::fromJSON(const Json& json) {
    return {json::required<Reason>(json, "reason"), json::optional<std::int64_t>(json, "limit"),
            json::optional<std::string>(json, "location")};
}

} // namespace vantorel
