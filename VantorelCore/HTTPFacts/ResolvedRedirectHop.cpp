#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/HTTPFacts/RedirectClassification.h>
#include <VantorelCore/HTTPFacts/RedirectLimits.h>
#include <VantorelCore/HTTPFacts/ResolvedRedirectHop.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

namespace {

// Lower-casing could only turn ASCII letters into these prefixes, so an
// ASCII comparison of the prefix is exact.
bool startsWithIgnoringASCIICase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           Text::equalsIgnoringASCIICase(text.substr(0, prefix.size()), prefix);
}

} // namespace

bool ResolvedRedirectHop::isTemporaryNormalization() const {
    return RedirectClassification::isTemporaryRedirectStatus(statusCode) &&
           normalizations().has_value();
}

bool ResolvedRedirectHop::isHTTPSToHTTP() const {
    return startsWithIgnoringASCIICase(url, "https://") &&
           startsWithIgnoringASCIICase(target, "http://");
}

bool ResolvedRedirectHop::targetIsTooLong() const {
    return targetLength > RedirectLimits::maxTargetLength;
}

std::string ResolvedRedirectHop::summary() const {
    std::string status = httpStatusText(statusCode);
    if (status.starts_with("HTTP "))
        status.erase(0, 5);
    std::string targetText;
    if (Text::graphemeCount(target) <= RedirectClassification::abbreviationLength)
        targetText = target;
    else
        targetText = Text::graphemePrefix(target, RedirectClassification::abbreviationLength) +
                     "\u2026 (" + std::to_string(targetLength) + " characters)";
    return status + ": " + url + " \u2192 " + targetText;
}

std::string ResolvedRedirectHop::detailLine() const {
    std::string tags(rawValue(permanence()));
    if (isHTTPSToHTTP())
        tags += "; HTTPS \u2192 HTTP";
    if (const auto found = normalizations()) {
        tags += "; normalizes ";
        bool first = true;
        for (const auto normalization : *found) {
            if (!first)
                tags += ", ";
            tags += enumLabel(normalization);
            first = false;
        }
    }
    if (targetIsTooLong())
        tags += "; target longer than 2,048 characters";
    if (index == RedirectLimits::chromeFailingHop)
        tags += "; Chrome stops here: ERR_TOO_MANY_REDIRECTS";
    return std::to_string(index) + ". " + summary() + " (" + tags + ")";
}

} // namespace vantorel
