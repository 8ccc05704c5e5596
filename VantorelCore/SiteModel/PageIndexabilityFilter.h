#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel {

struct PageIndexability;

// Narrows findings to pages that are indexable, or to pages that are not.
enum class PageIndexabilityFilter { indexable, notIndexable };

template <>
struct EnumTable<PageIndexabilityFilter> {
    static constexpr std::array entries{
        EnumEntry{PageIndexabilityFilter::indexable, "indexable", "Indexable pages"},
        EnumEntry{PageIndexabilityFilter::notIndexable, "not_indexable", "Not indexable pages"},
    };
};

constexpr std::string_view label(PageIndexabilityFilter filter) {
    return enumLabel(filter);
}

// An unknown indexability (no page, or a site-wide finding) matches neither value.
bool matches(PageIndexabilityFilter filter, const PageIndexability* indexability);

} // namespace vantorel
