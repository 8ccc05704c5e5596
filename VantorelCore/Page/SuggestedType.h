#pragma once

// The schema.org types a page may look like it should declare, and which
// declared types satisfy each suggestion.

#include <VantorelCore/StructuredData/SchemaOrg.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

enum class SuggestedType { product, article, itemList, faqPage };

template <>
struct EnumTable<SuggestedType> {
    static constexpr std::array entries{
        EnumEntry{SuggestedType::product, "Product"},
        EnumEntry{SuggestedType::article, "Article"},
        EnumEntry{SuggestedType::itemList, "ItemList"},
        EnumEntry{SuggestedType::faqPage, "FAQPage"},
    };
};

// The declared types (or their schema.org supertypes) that answer a suggestion.
const SchemaOrg::TypeNameSet& satisfyingTypes(SuggestedType type);
// Lists that never answer an item-list suggestion: breadcrumbs and how-to parts.
const SchemaOrg::TypeNameSet& excludedListTypes();

// The declared type name, or one of its supertypes, is a satisfying type.
bool satisfies(SuggestedType type, std::string_view declaredType);
// Some declared type name satisfies the suggestion.
bool isDeclared(SuggestedType type, const std::vector<std::string>& declaredTypes);

} // namespace vantorel
