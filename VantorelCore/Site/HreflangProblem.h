#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel {

// What is wrong with an hreflang value or with an alternate's href. The
// first five concern the value, the last four the href.
enum class HreflangProblem {
    syntax,
    languageNotISO6391,
    scriptNotISO15924,
    regionNotISO31661,
    regionNumeric,
    hrefEmpty,
    hrefNotFullyQualified,
    hrefUnsupportedScheme,
    hrefUnresolvable,
};

template <>
struct EnumTable<HreflangProblem> {
    static constexpr std::array entries{
        EnumEntry{HreflangProblem::syntax, "syntax"},
        EnumEntry{HreflangProblem::languageNotISO6391, "language_not_iso_639_1"},
        EnumEntry{HreflangProblem::scriptNotISO15924, "script_not_iso_15924"},
        EnumEntry{HreflangProblem::regionNotISO31661, "region_not_iso_3166_1_alpha_2"},
        EnumEntry{HreflangProblem::regionNumeric, "region_numeric"},
        EnumEntry{HreflangProblem::hrefEmpty, "href_empty"},
        EnumEntry{HreflangProblem::hrefNotFullyQualified, "href_not_fully_qualified"},
        EnumEntry{HreflangProblem::hrefUnsupportedScheme, "href_unsupported_scheme"},
        EnumEntry{HreflangProblem::hrefUnresolvable, "href_unresolvable"},
    };
};

constexpr bool isHrefProblem(HreflangProblem problem) {
    return rawValue(problem).starts_with("href_");
}

} // namespace vantorel
