#pragma once

// The crawler tab of the settings window without its widgets: its sections
// in order, the rows and the footers (numbers grouped or plain as each
// text wants them), the commit of a number field and the stepper's limits.
// The tab keeps no state: every row reads the shared CrawlerSettings, which
// clamps what it is given, so a field shows the stored value again after
// each commit. Main thread, like the settings.

#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelModel/Settings/CrawlerSettings.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class LocaleServices;

struct CrawlerSettingsForm {
    using Property = CrawlerSettings::Property;

    enum class RowKind { number, scopePicker, stepper, toggle };

    struct Row {
        RowKind kind = RowKind::number;
        std::string_view label;
        Property property = Property::maxPages;
        bool operator==(const Row&) const = default;
    };

    struct Section {
        std::string_view header;
        std::vector<Row> rows;
        std::string footer;
        bool operator==(const Section&) const = default;
    };

    struct ScopeOption {
        std::string_view title;
        CrawlScope scope;
    };
    static constexpr std::array<ScopeOption, 3> scopeOptions{{
        {"This domain", CrawlScope::host},
        {"Domain and subdomains", CrawlScope::subdomains},
        {"This folder only", CrawlScope::path},
    }};

    static constexpr std::string_view restoreDefaultsTitle = "Restore Defaults";

    // The six sections with rows, in order; the Restore Defaults button
    // follows them.
    static std::vector<Section> sections(const LocaleServices& locale);

    // What a number field shows: the stored value in the locale's format.
    static std::string numberText(const CrawlerSettings& settings, Property property,
                                  const LocaleServices& locale);
    // Stores the typed number (the settings clamp it); text that is not a
    // whole number stores nothing.
    static void commitNumber(CrawlerSettings& settings, Property property, std::string_view text,
                             const LocaleServices& locale);
    static std::int64_t integerValue(const CrawlerSettings& settings, Property property);
    static bool boolValue(const CrawlerSettings& settings, Property property);
    static void setBool(CrawlerSettings& settings, Property property, bool value);

    // "Simultaneous requests: " and the stored value, a plain number.
    static std::string stepperLabel(const CrawlerSettings& settings);
    static bool canDecrementConcurrency(const CrawlerSettings& settings);
    static bool canIncrementConcurrency(const CrawlerSettings& settings);
};

} // namespace vantorel
