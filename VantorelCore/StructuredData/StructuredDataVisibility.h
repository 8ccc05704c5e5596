#pragma once

// Which structured-data values the visible page text does not show: product
// names, offer prices, article headlines and aggregate-rating numbers. Texts
// are compared on their letters and digits after folding; numbers are
// compared as numbers, those of the page text read with "." and with "," as
// the decimal point.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct StructuredDataVisibility {
    struct Value {
        // "Product.name", "Product.offers.price", "Article.headline" or "AggregateRating"
        std::string property;
        // The entity that holds the value: the product, the article or the rating.
        std::string path;
        // As the document holds it; the compared prices or rating numbers joined with " / ".
        std::string value;

        bool operator==(const Value&) const = default;
        Json toJSON() const;
        static Value fromJSON(const Json& json);
    };

    std::int64_t checked = 0;   // values compared
    std::vector<Value> missing; // those not found, in the order compared

    static constexpr std::string_view ruleID =
        "vantorel-visible-values-1 (Vantorel heuristic: letters and digits compared, numbers "
        "read with . or , as decimal point)";
    static constexpr std::int64_t maxPageTextLength = 1'000'000; // characters
    static constexpr std::int64_t maxChecks = 50;

    // nullopt when nothing was compared: switched off, no JSON-LD, a page
    // text over the limit or without letters and digits, JSON-LD that was not
    // read completely, or nothing to compare.
    static std::optional<StructuredDataVisibility> check(const std::vector<std::string>& jsonLD,
                                                         std::string_view pageText, bool enabled);

    bool operator==(const StructuredDataVisibility&) const = default;
    Json toJSON() const;
    static StructuredDataVisibility fromJSON(const Json& json);
};

} // namespace vantorel
