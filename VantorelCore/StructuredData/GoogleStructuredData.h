#pragma once

// The structured-data rules that Google documents for its rich results, as
// this system encodes them: the features the rules cite, the documentation
// notes results carry, and the fixed type and property lists. The rules
// themselves are in RichResultRequirements.h, RetiredTypesAndInvalidValues.h
// and SelfServingReviews.h, all in this namespace.

#include <VantorelCore/StructuredData/SchemaOrg.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <array>
#include <string>
#include <string_view>

namespace vantorel::GoogleStructuredData {

// Addresses of the documentation that results cite.
inline constexpr std::string_view documentationBaseAddress =
    "https://developers.google.com/search/docs/appearance/structured-data/";
inline constexpr std::string_view organizationDocumentationAddress =
    "https://developers.google.com/search/docs/appearance/structured-data/organization";
inline constexpr std::string_view articleDocumentationAddress =
    "https://developers.google.com/search/docs/appearance/structured-data/article";
inline constexpr std::string_view policiesDocumentationAddress =
    "https://developers.google.com/search/docs/appearance/structured-data/sd-policies";
inline constexpr std::string_view documentationUpdatesAddress =
    "https://developers.google.com/search/updates";
inline constexpr std::string_view simplifyingSearchResultsAddress =
    "https://developers.google.com/search/blog/2025/06/simplifying-search-results";

// The rich-result features that required-property rules cite.
enum class RichResult {
    productSnippet,
    reviewSnippet,
    breadcrumb,
    event,
    recipe,
    video,
    jobPosting,
    localBusiness,
    softwareApp,
    profilePage,
    dataset,
};

// The feature's documentation page name.
std::string_view slug(RichResult feature);
// The date its documentation was last updated (YYYY-MM-DD).
std::string_view lastUpdated(RichResult feature);
// The documentation address followed by " (last updated <date>)".
std::string documentation(RichResult feature);

inline constexpr std::string_view requiredRuleListID =
    "vantorel-google-required-1 (Google Search Central documentation read 2026-12-03)";
inline constexpr std::string_view requiredRulesReadDate = "2026-12-03";

const std::string& reviewSnippetDocumentation();
const std::string& organizationDocumentation();
const std::string& articleDocumentation();

// Types whose reviews and ratings the review-snippet rules examine.
const SchemaOrg::TypeNameSet& itemReviewedTypes();
const SchemaOrg::TypeNameSet& articleTypes();
inline constexpr std::array<std::string_view, 5> articleRecommendedProperties{
    "headline", "image", "datePublished", "dateModified", "author"};
inline constexpr std::array<std::string_view, 2> authorRecommendedProperties{"name", "url"};

} // namespace vantorel::GoogleStructuredData

namespace vantorel {

template <>
struct EnumTable<GoogleStructuredData::RichResult> {
    using R = GoogleStructuredData::RichResult;
    static constexpr std::array entries{
        EnumEntry<R>{R::productSnippet, "product-snippet"},
        EnumEntry<R>{R::reviewSnippet, "review-snippet"},
        EnumEntry<R>{R::breadcrumb, "breadcrumb"},
        EnumEntry<R>{R::event, "event"},
        EnumEntry<R>{R::recipe, "recipe"},
        EnumEntry<R>{R::video, "video"},
        EnumEntry<R>{R::jobPosting, "job-posting"},
        EnumEntry<R>{R::localBusiness, "local-business"},
        EnumEntry<R>{R::softwareApp, "software-app"},
        EnumEntry<R>{R::profilePage, "profile-page"},
        EnumEntry<R>{R::dataset, "dataset"},
    };
};

} // namespace vantorel
