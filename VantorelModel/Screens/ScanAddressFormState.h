#pragma once

// The address form's texts and rules, shared by the new-scan sheet and
// onboarding: the question, the address field's placeholder and help, the
// advanced options' labels, the help texts that follow the chosen scope
// and rendering switch, and the page-limit field's clamp. Pure.

#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelModel/App/AppModel.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class LocaleServices;

struct ScanAddressFormState {
    // The examples the form names; the model's empty-address message names the same two.
    static constexpr const char* exampleDomain = "example.com";
    static constexpr const char* exampleLocalServer = "localhost:3000";
    static constexpr const char* exampleSubdomain = "blog.example.com";

    static constexpr const char* question = "What website would you like to scan?";
    static constexpr const char* addressPlaceholder = "https://example.com";
    static constexpr const char* addressHelp =
        "A domain such as example.com, or a local development server such as localhost:3000.";
    static constexpr const char* advancedTitle = "Advanced options";
    static constexpr const char* maxPagesLabel = "Maximum pages";
    static constexpr const char* scopeLabel = "Crawl scope";
    static constexpr const char* renderLabel = "Render JavaScript";

    // The picker's entry for a scope.
    static std::string_view scopeTitle(CrawlScope scope);
    // The help under the scope picker.
    static std::string scopeHelp(CrawlScope scope);
    // The help under the rendering switch.
    static std::string_view renderHelp(bool renderJavaScript);

    // A page limit as the field keeps it: within the settings' page-limit range.
    static std::int64_t clampedMaxPages(std::int64_t pages);
    // The options after the page-limit field's text was committed: the
    // parsed number clamped, or nothing when the text is not a whole
    // number (the field then shows the kept value again).
    static std::optional<AppModel::ScanOptions>
    committingMaxPages(const AppModel::ScanOptions& options, std::string_view text,
                       const LocaleServices& locale);
};

} // namespace vantorel
