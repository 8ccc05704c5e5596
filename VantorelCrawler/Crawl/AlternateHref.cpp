#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCrawler/Crawl/AlternateHref.h>

namespace vantorel {

std::optional<HreflangAlternate> normalizedAlternate(HreflangAlternate alternate,
                                                     const std::optional<URL>& base) {
    const std::string written = alternate.href;
    if (base) {
        if (const auto resolved = SiteURL::resolve(written, *base)) {
            alternate.href = resolved->absoluteString();
            alternate.writtenHref.reset();
            const std::string redacted = RedirectStop::redactedLocation(written);
            if (redacted != alternate.href)
                alternate.writtenHref = redacted;
            return alternate;
        }
    }
    const std::optional<std::string> cleaned = HreflangValue::removingCredentials(written);
    if (!cleaned)
        return std::nullopt;
    alternate.writtenHref.reset();
    if (*cleaned == written)
        return alternate;
    if (base && SiteURL::resolve(*cleaned, *base))
        return std::nullopt;
    alternate.href = *cleaned;
    return alternate;
}

} // namespace vantorel
