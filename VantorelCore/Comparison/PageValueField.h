#pragma once

// The page values two scans are compared on. Cases compare in declaration
// order (indexable first, wordCount last); the label is the display title.

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel {

enum class PageValueField {
    indexable,
    canonical,
    redirectTarget,
    title,
    metaDescription,
    h1,
    wordCount,
};

template <>
struct EnumTable<PageValueField> {
    static constexpr std::array entries{
        EnumEntry{PageValueField::indexable, "indexable", "Indexability"},
        EnumEntry{PageValueField::canonical, "canonical", "Canonical"},
        EnumEntry{PageValueField::redirectTarget, "redirect_target", "Redirect target"},
        EnumEntry{PageValueField::title, "title", "Title"},
        EnumEntry{PageValueField::metaDescription, "meta_description", "Meta description"},
        EnumEntry{PageValueField::h1, "h1", "H1"},
        EnumEntry{PageValueField::wordCount, "word_count", "Word count"},
    };
};

constexpr std::string_view displayTitle(PageValueField field) {
    return enumLabel(field);
}

} // namespace vantorel
