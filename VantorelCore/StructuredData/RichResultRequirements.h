#pragma once

// Which properties Google's rich results require of a page's structured data,
// and which properties it recommends for articles. Both read one document and
// never fail; a document that uses "@reverse" is not judged at all, since its
// reverse links are not followed here.

#include <VantorelCore/StructuredData/GoogleStructuredData.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <string>
#include <vector>

namespace vantorel::GoogleStructuredData {

// A required property that an entity lacks.
struct Missing {
    // "Product.name", "Product.review|aggregateRating|offers", "Event.location.address"
    std::string property;
    // Location path of the entity that lacks it.
    std::string path;
    // The documentation note of the rule's feature.
    std::string documentation;

    bool operator==(const Missing&) const = default;
};

// A recommended article property that an entity lacks.
struct Recommended {
    std::string property; // "Article.image", "Article.author.url"
    std::string path;

    bool operator==(const Recommended&) const = default;
};

std::vector<Missing> missingRequiredProperties(const StructuredDataDocument& document);
std::vector<Recommended> missingRecommendedProperties(const StructuredDataDocument& document);

} // namespace vantorel::GoogleStructuredData
