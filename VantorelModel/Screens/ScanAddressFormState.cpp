/*
 * Supplies the address form's scope and rendering texts and applies the page-limit field. Each
 * function is static and works from its arguments alone. A committed text is parsed by the locale,
 * then clamped to the settings' range, and comes back inside a full set of options.
 */
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/ScanAddressFormState.h>

#include <algorithm>

namespace vantorel {

std::string_view ScanAddressFormState::scopeTitle(CrawlScope scope) {
    switch (scope) {
    case CrawlScope::host:
        return "This domain";
    case CrawlScope::subdomains:
        return "Domain and subdomains";
    case CrawlScope::path:
        return "This folder only";
    }
    // Reached only by a value outside the three scopes; without a default label, the compiler can
    // warn when a new scope has no case.
    return {};
}

std::string ScanAddressFormState::scopeHelp(CrawlScope scope) {
    switch (scope) {
    case CrawlScope::host:
        return "Pages on the same domain, with or without www.";
    case CrawlScope::subdomains:
        // The first piece must be a std::string, since two C strings cannot be joined with +.
        return std::string("Also pages on subdomains such as ") + exampleSubdomain + ".";
    case CrawlScope::path:
        return "Only pages under the start URL's folder, such as /docs/.";
    }
    return {};
}

std::string_view ScanAddressFormState::renderHelp(bool renderJavaScript) {
    if (renderJavaScript)
        return "Each page is rendered with Chromium, close to how Google renders it, and compared "
               "with the HTML the server sends. That shows content, links and tags that only "
               "exist after JavaScript runs.";
    return "Only the HTML the server sends is analyzed. Faster, but content added by JavaScript "
           "isn't seen or compared.";
}

std::int64_t ScanAddressFormState::clampedMaxPages(std::int64_t pages) {
    const CrawlerSettings::Range range =
        CrawlerSettings::range(CrawlerSettings::Property::maxPages);
    // Both bounds are allowed values, and the lower one must not exceed the upper one for
    // std::clamp to be defined.
    return std::clamp(pages, range.lower, range.upper);
}

std::optional<AppModel::ScanOptions>
ScanAddressFormState::committingMaxPages(const AppModel::ScanOptions& options,
                                         std::string_view text, const LocaleServices& locale) {
    const std::optional<std::int64_t> pages = locale.parseInteger(text);
    if (!pages)
        return std::nullopt;
    // Working on a copy carries the other options over unchanged and leaves the caller's set as it
    // was.
    AppModel::ScanOptions committed = options;
    committed.maxPages = clampedMaxPages(*pages);
    return committed;
}

} // namespace vantorel
