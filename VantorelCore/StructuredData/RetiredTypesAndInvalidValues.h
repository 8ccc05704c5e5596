#pragma once

// Two policy rules: rich-result types that Google no longer shows, and
// property values Google cannot read (dates that are not ISO 8601, prices
// that are not plain decimal numbers, ratings outside their scale).

#include <VantorelCore/StructuredData/GoogleStructuredData.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::GoogleStructuredData {

struct RetiredType {
    std::string type;    // the schema.org type name
    std::string feature; // the rich result that ended
    std::string since;   // YYYY-MM-DD
    std::string source;  // the announcement's address and a note in parentheses

    bool operator==(const RetiredType&) const = default;
};

const std::vector<RetiredType>& retiredTypes();
// Exact, case-sensitive comparison with the table's type names.
std::optional<RetiredType> retiredType(std::string_view type);

enum class Problem {
    notANumber,
    notISO8601Date,
    ratingOutOfRange,
};

struct InvalidValue {
    std::string property; // the entity's first type (or "Thing"), ".", the property
    std::string path;
    // As written; an out-of-range rating adds " (range <worst>–<best>)".
    std::string value;
    Problem problem = Problem::notANumber;

    bool operator==(const InvalidValue&) const = default;
};

inline constexpr std::string_view policiesRuleListID =
    "vantorel-google-policies-1 (Google Search Central documentation read 2026-12-04)";
const std::string& policiesDocumentation();

const std::vector<std::string>& dateProperties(); // in ascending order
inline constexpr std::array<std::string_view, 3> priceProperties{"price", "lowPrice", "highPrice"};

inline constexpr std::string_view numberPattern =
    R"(^[+-]?([0-9]+(\.[0-9]+)?|\.[0-9]+)([eE][+-]?[0-9]+)?$)";
inline constexpr std::string_view ratioPattern = R"(^[0-9]+(\.[0-9]+)?\s*/\s*[0-9]+(\.[0-9]+)?$)";
inline constexpr std::string_view basicDatePattern =
    R"(^[0-9]{8}(T[0-9]{4}([0-9]{2})?(Z|[+-][0-9]{2}([0-9]{2})?)?)?$)";
// Groups: 1 year, 2 month, 3 day of month, 4 week, 5 day of year, 6 hour,
// 7 minute, 8 second, 9 zone.
inline constexpr std::string_view extendedDatePattern =
    R"(^([+-]?[0-9]{4})(?:-(?:(0[1-9]|1[0-2])(?:-([0-2][0-9]|3[01]))?|W(0[1-9]|[1-4][0-9]|5[0-3])(?:-[1-7])?|([0-3][0-9]{2})))?(?:[T ]([01][0-9]|2[0-4])(?::?([0-5][0-9])(?::?([0-5][0-9]|60)(?:[.,][0-9]+)?)?)?(Z|[+-](?:[01][0-9]|2[0-3])(?::?[0-5][0-9])?)?)?$)";

std::vector<InvalidValue> invalidValues(const StructuredDataDocument& document);
bool isISO8601Date(std::string_view text);
// The text as written matches the number pattern.
bool isNumber(std::string_view text);

} // namespace vantorel::GoogleStructuredData

namespace vantorel {

template <>
struct EnumTable<GoogleStructuredData::Problem> {
    using P = GoogleStructuredData::Problem;
    static constexpr std::array entries{
        EnumEntry<P>{P::notANumber, "not_a_number", "not a number with \".\" as the decimal point"},
        EnumEntry<P>{P::notISO8601Date, "not_iso8601_date", "not an ISO 8601 date"},
        EnumEntry<P>{P::ratingOutOfRange, "rating_out_of_range", "outside the rating range"},
    };
};

} // namespace vantorel
