#pragma once

#include <VantorelCore/Findings/EvidenceValue.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// What an evidence value is to the check. The case order is the display order.
enum class EvidenceRole { observed, measured, threshold, reference };

template <>
struct EnumTable<EvidenceRole> {
    static constexpr std::array entries{
        EnumEntry{EvidenceRole::observed, "observed", "Observed"},
        EnumEntry{EvidenceRole::measured, "measured", "Measured"},
        EnumEntry{EvidenceRole::threshold, "threshold", "Recommendation"},
        EnumEntry{EvidenceRole::reference, "reference", "Reference"},
    };
};

// Where an evidence value came from.
enum class EvidenceOrigin {
    rawHTML,
    renderedHTML,
    rawVsRendered,
    httpHeader,
    httpResponse,
    redirectChain,
    transport,
    robotsTxt,
    sitemap,
    linkGraph,
    scanComparison,
    missingPageProbe,
    wellKnown,
    url,
    configuration,
    agentRegistry,
};

template <>
struct EnumTable<EvidenceOrigin> {
    static constexpr std::array entries{
        EnumEntry{EvidenceOrigin::rawHTML, "raw_html", "Raw HTML"},
        EnumEntry{EvidenceOrigin::renderedHTML, "rendered_html", "Rendered HTML"},
        EnumEntry{EvidenceOrigin::rawVsRendered, "raw_vs_rendered", "Raw vs. rendered HTML"},
        EnumEntry{EvidenceOrigin::httpHeader, "http_header", "HTTP header"},
        EnumEntry{EvidenceOrigin::httpResponse, "http_response", "HTTP response"},
        EnumEntry{EvidenceOrigin::redirectChain, "redirect_chain", "Redirect chain"},
        EnumEntry{EvidenceOrigin::transport, "transport", "Connection"},
        EnumEntry{EvidenceOrigin::robotsTxt, "robots_txt", "robots.txt"},
        EnumEntry{EvidenceOrigin::sitemap, "sitemap", "Sitemap"},
        EnumEntry{EvidenceOrigin::linkGraph, "link_graph", "Internal links"},
        EnumEntry{EvidenceOrigin::scanComparison, "scan_comparison", "Comparison across pages"},
        EnumEntry{EvidenceOrigin::missingPageProbe, "missing_page_probe", "Made-up URL check"},
        EnumEntry{EvidenceOrigin::wellKnown, "well_known", "Well-known file"},
        EnumEntry{EvidenceOrigin::url, "url", "URL"},
        EnumEntry{EvidenceOrigin::configuration, "configuration", "Vantorel setting"},
        EnumEntry{EvidenceOrigin::agentRegistry, "agent_registry", "Agent registry"},
    };
};

// The unit of a numeric value; its raw value is also its caption.
enum class EvidenceUnit { characters, bytes, seconds, items, words };

template <>
struct EnumTable<EvidenceUnit> {
    static constexpr std::array entries{
        EnumEntry{EvidenceUnit::characters, "characters", "characters"},
        EnumEntry{EvidenceUnit::bytes, "bytes", "bytes"},
        EnumEntry{EvidenceUnit::seconds, "seconds", "seconds"},
        EnumEntry{EvidenceUnit::items, "items", "items"},
        EnumEntry{EvidenceUnit::words, "words", "words"},
    };
};

constexpr std::string_view label(EvidenceRole role) {
    return enumLabel(role);
}
constexpr std::string_view label(EvidenceOrigin origin) {
    return enumLabel(origin);
}
constexpr std::string_view label(EvidenceUnit unit) {
    return enumLabel(unit);
}

// Optional limits of the item builder.
struct EvidenceLimits {
    // Item limit of list and records values, clamped to 1...1000; checks pass
    // 50 or 100 for long lists.
    std::int64_t maxItems = 1000;
    // The full size of a value the check has already shortened itself (for
    // example all linking pages when it passes only the first 50).
    std::optional<std::int64_t> length;
};

// One typed, labelled value of a finding's evidence. Built only through
// make(), which keeps the stored size bounded whatever the site serves;
// items read from storage keep what was stored.
struct EvidenceItem {
    std::string key;   // snake_case; the evidence catalog lists the keys per code
    std::string label; // caption shown with the value
    EvidenceRole role = EvidenceRole::observed;
    EvidenceOrigin origin = EvidenceOrigin::rawHTML;
    EvidenceValue value;
    std::optional<EvidenceUnit> unit;
    // The full size of a cut value: characters of a text or URL, items of a
    // list, records of a records value.
    std::optional<std::int64_t> length;
    std::optional<bool> truncated;

    static constexpr std::size_t maxStringBytes = 16384;
    static constexpr std::int64_t maxListItems = 1000;
    static constexpr std::int64_t maxListBytes = 24576;

    // The item builder: cuts every text to maxStringBytes, every list and
    // records value to the item limit and a maxListBytes budget, and marks a
    // cut with length and truncated. A non-finite number is kept as its text.
    // Never fails.
    static EvidenceItem make(std::string key, std::string label, EvidenceRole role,
                             EvidenceOrigin origin, EvidenceValue value,
                             std::optional<EvidenceUnit> unit = std::nullopt,
                             EvidenceLimits limits = {});

    struct LimitedText {
        std::string text;
        bool cut = false;
    };
    // At most maxStringBytes UTF-8 bytes, cut before the first character that
    // does not fit whole.
    static LimitedText limitText(std::string_view text);

    Json toJSON() const;
    void writeJSON(JSONOutput& out) const;
    static EvidenceItem fromJSON(const Json& json);
    static EvidenceItem readJSON(JSONReader& in);

    bool operator==(const EvidenceItem&) const = default;
};

} // namespace vantorel

// Combines the same fields as ==, the enumerations through their raw values.
template <>
struct std::hash<vantorel::EvidenceItem> {
    std::size_t operator()(const vantorel::EvidenceItem& item) const noexcept;
};
