#pragma once

// The page-type evidence of one HTML document: the structured-data types it
// declares in microdata, RDFa and JSON-LD, and the counters and flags for
// price markup, add-to-cart forms, article markup, bylines and questions.
// The extractor fills the first ten fields; the crawler adds the JSON-LD
// types and the visibility result.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/StructuredData/StructuredDataVisibility.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageTypeFacts {
    // The most type names kept per list (microdata, RDFa, JSON-LD).
    static constexpr std::int64_t maxTypes = 200;
    // The ceiling of the form, article and question counts.
    static constexpr std::int64_t maxCount = 1000;

    // Distinct itemtype names, in order of first appearance, at most maxTypes.
    std::vector<std::string> microdataTypes;
    // The same for RDFa typeof.
    std::vector<std::string> rdfaTypes;
    // A microdata or RDFa name was dropped because its list was full.
    bool typesCapped = false;
    // A product:price:amount or og:price:amount meta element with content.
    bool priceMeta = false;
    std::int64_t addToCartForms = 0; // forms whose action is an add-to-cart action
    // An article:published_time meta element with content.
    bool articlePublishedMeta = false;
    std::int64_t articleElements = 0;
    // A time element with a datetime inside an article element.
    bool articleTime = false;
    // An author meta element, or an a or link element with rel author.
    bool byline = false;
    // Distinct question texts of question-and-answer markup.
    std::int64_t questionElements = 0;
    // The JSON-LD types, distinct, sorted, at most maxTypes; absent until recorded.
    std::optional<std::vector<std::string>> jsonLDTypes;
    // Recorded with jsonLDTypes: types were cut, or a script text was passed over.
    std::optional<bool> jsonLDCapped;
    // Absent when the check was not made.
    std::optional<StructuredDataVisibility> visibility;

    // Sets jsonLDTypes and jsonLDCapped from the page's JSON-LD script texts.
    void recordJSONLDTypes(const std::vector<std::string>& jsonLD);

    // A form action that adds to a cart: a path ending in /cart/add (or
    // /cart/add/, /cart/add.js), or an add-to-cart query parameter.
    static bool isAddToCartAction(std::string_view action);
    // At least six characters ending in a question mark (or a full-width one).
    static bool looksLikeQuestion(std::string_view text);

    bool operator==(const PageTypeFacts&) const = default;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static PageTypeFacts fromJSON(const Json& json);
    static PageTypeFacts readJSON(JSONReader& in);
};

} // namespace vantorel
