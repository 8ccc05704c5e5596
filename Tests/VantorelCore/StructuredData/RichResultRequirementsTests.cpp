#include <VantorelCore/StructuredData/RichResultRequirements.h>

#include <gtest/gtest.h>

namespace vantorel::GoogleStructuredData {
namespace {

using Document = StructuredDataDocument;

// "property @ path" for each Missing, in order.
std::vector<std::string> missing(const std::vector<std::string>& jsonLD) {
    const Document document(jsonLD);
    EXPECT_FALSE(document.isPartial()) << jsonLD.front();
    std::vector<std::string> result;
    for (const Missing& entry : missingRequiredProperties(document))
        result.push_back(entry.property + " @ " + entry.path);
    return result;
}

std::vector<std::string> missing(const std::string& jsonLD) {
    return missing(std::vector<std::string>{jsonLD});
}

std::string schema(std::string_view members) {
    return R"({"@context": "https://schema.org", )" + std::string(members) + "}";
}

using Lines = std::vector<std::string>;

TEST(RichResultRequirements, DocumentationNotes) {
    EXPECT_EQ(slug(RichResult::jobPosting), "job-posting");
    EXPECT_EQ(documentation(RichResult::video),
              std::string(documentationBaseAddress) + "video (last updated 2026-09-24)");
    EXPECT_EQ(reviewSnippetDocumentation(),
              std::string(documentationBaseAddress) + "review-snippet (last updated 2026-09-08)");
    EXPECT_TRUE(documentationBaseAddress.ends_with('/'));
    EXPECT_EQ(organizationDocumentation(),
              std::string(organizationDocumentationAddress) + " (last updated 2026-09-08)");
    EXPECT_EQ(articleDocumentation(), std::string(articleDocumentationAddress) +
                                          " (\"There are no required properties\"; recommended "
                                          "properties read 2026-12-04)");
    EXPECT_EQ(itemReviewedTypes().size(), 17u);

    const Document document({schema(R"("@type": "Recipe")")});
    const auto results = missingRequiredProperties(document);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (Missing{"Recipe.name", "jsonld#1", documentation(RichResult::recipe)}));
}

TEST(RichResultRequirements, Products) {
    struct Case {
        const char* label;
        std::vector<std::string> jsonLD;
        Lines expected;
    };
    const Case cases[] = {
        {"name and a plain-text offer",
         {schema(R"("@type": "Product", "name": "Lamp", "offers": "9 EUR")")},
         {}},
        {"nothing to show",
         {schema(R"("@type": "Product", "name": "Lamp")")},
         {"Product.review|aggregateRating|offers @ jsonld#1"}},
        {"no name", {schema(R"("@type": "Product", "offers": "x")")}, {"Product.name @ jsonld#1"}},
        {"reviewed by a review elsewhere",
         {schema(R"("@type": "Product", "@id": "#p", "name": "Lamp")"),
          schema(R"("@type": "Review", "itemReviewed": {"@id": "#p"}, "author": "A",
                    "datePublished": "2026-01-01")")},
         {}},
        {"offer priced through its priceSpecification",
         {schema(R"("@type": "Product", "name": "Lamp",
                    "offers": {"@type": "Offer", "priceSpecification": {"@type": "PriceSpecification", "price": "5"}})")},
         {}},
        {"offer priced through a referenced priceSpecification",
         {schema(R"("@type": "Product", "name": "Lamp",
                    "offers": {"@type": "Offer", "priceSpecification": {"@id": "#price"}})")},
         {}},
        {"offer without price",
         {schema(R"("@type": "Product", "name": "Lamp", "offers": {"@type": "Offer"})")},
         {"Product.offers.price @ jsonld#1.offers"}},
        {"aggregate offer",
         {schema(
             R"("@type": "Product", "name": "Lamp", "offers": {"@type": "AggregateOffer", "price": "1"})")},
         {"Product.offers.lowPrice @ jsonld#1.offers",
          "Product.offers.priceCurrency @ jsonld#1.offers"}},
        {"nested elsewhere, not examined",
         {schema(R"("@type": "Article", "author": {"@type": "Product"})")},
         {}},
        {"declared twice, reported once",
         {schema(R"("@type": "Product", "@id": "#p", "sku": "1")"),
          schema(R"("@type": "Product", "@id": "#p", "sku": "1")")},
         {"Product.name @ jsonld#1", "Product.review|aggregateRating|offers @ jsonld#1"}},
        {"other vocabulary", {R"({"@type": "Product"})"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(missing(c.jsonLD), c.expected) << c.label;
}

TEST(RichResultRequirements, EventsBusinessesAndApplications) {
    struct Case {
        const char* label;
        std::string jsonLD;
        Lines expected;
    };
    const Case cases[] = {
        {"event with a city name",
         schema(
             R"("@type": "MusicEvent", "name": "A", "startDate": "2026-01-01", "location": "Oslo")"),
         {}},
        {"event at a place without address",
         schema(
             R"("@type": "Event", "name": "A", "startDate": "2026-01-01", "location": {"@type": "Place", "name": "Hall"})"),
         {"Event.location.address @ jsonld#1.location"}},
        {"event at an untyped location",
         schema(
             R"("@type": "Event", "name": "A", "startDate": "2026-01-01", "location": {"name": "Hall"})"),
         {"Event.location.address @ jsonld#1.location"}},
        {"event at a virtual location",
         schema(
             R"("@type": "Event", "name": "A", "startDate": "2026-01-01", "location": {"@type": "VirtualLocation", "url": "u"})"),
         {}},
        {"bare event",
         schema(R"("@type": "Event")"),
         {"Event.name @ jsonld#1", "Event.startDate @ jsonld#1", "Event.location @ jsonld#1"}},
        {"restaurant",
         schema(R"("@type": "Restaurant", "name": "R")"),
         {"LocalBusiness.address @ jsonld#1"}},
        {"vacation rental", schema(R"("@type": "VacationRental")"), {}},
        {"video game alone", schema(R"("@type": "VideoGame")"), {}},
        {"mobile application",
         schema(
             R"("@type": "MobileApplication", "offers": {"@type": "Offer", "price": "0"}, "aggregateRating": {"@id": "#r"})"),
         {"SoftwareApplication.name @ jsonld#1"}},
        {"application without offers",
         schema(R"("@type": "SoftwareApplication", "name": "App", "review": "good")"),
         {"SoftwareApplication.offers.price @ jsonld#1"}},
        {"application with an unpriced offer and a plain-text offer",
         schema(
             R"("@type": "SoftwareApplication", "name": "App", "review": "good", "offers": ["free", {"@type": "Offer"}])"),
         {"SoftwareApplication.offers.price @ jsonld#1.offers[1]"}},
        {"job posting with remote requirements",
         schema(
             R"("@type": "JobPosting", "title": "T", "description": "D", "datePosted": "2026-01-01",
                   "hiringOrganization": "O", "applicantLocationRequirements": "NO")"),
         {}},
        {"bare job posting",
         schema(R"("@type": "JobPosting")"),
         {"JobPosting.title @ jsonld#1", "JobPosting.description @ jsonld#1",
          "JobPosting.datePosted @ jsonld#1", "JobPosting.hiringOrganization @ jsonld#1",
          "JobPosting.jobLocation @ jsonld#1"}},
        {"dataset",
         schema(R"("@type": "Dataset", "name": "D")"),
         {"Dataset.description @ jsonld#1"}},
        {"video as main entity",
         schema(R"("@type": "WebPage", "mainEntity": {"@type": "VideoObject", "name": "V"})"),
         {"VideoObject.thumbnailUrl @ jsonld#1.mainEntity",
          "VideoObject.uploadDate @ jsonld#1.mainEntity"}},
        {"video as a video property",
         schema(
             R"("@type": "WebPage", "video": {"@type": "VideoObject", "name": "V", "thumbnailUrl": "t", "uploadDate": "2026-01-01"})"),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(missing(c.jsonLD), c.expected) << c.label;
}

TEST(RichResultRequirements, ProfilePages) {
    EXPECT_EQ(missing(schema(R"("@type": "ProfilePage")")),
              Lines{"ProfilePage.mainEntity @ jsonld#1"});
    EXPECT_EQ(missing(std::vector<std::string>{
                  schema(R"("@type": "ProfilePage")"),
                  schema(R"("@type": "Person", "name": "A", "mainEntityOfPage": "https://a/")")}),
              Lines{});
    EXPECT_EQ(
        missing(schema(R"("@type": "ProfilePage", "mainEntity": {"@type": "Person", "url": "u"})")),
        Lines{"ProfilePage.mainEntity.name|alternateName @ jsonld#1.mainEntity"});
}

TEST(RichResultRequirements, ReviewsAndRatings) {
    struct Case {
        const char* label;
        std::string jsonLD;
        Lines expected;
    };
    const Case cases[] = {
        {"review with author and date needs no rating",
         schema(
             R"("@type": "Review", "author": "A", "datePublished": "2026-01-01", "itemReviewed": {"@type": "Thing", "name": "X"})"),
         {}},
        {"stand-alone review without anything",
         schema(R"("@type": "Review")"),
         {"Review.itemReviewed @ jsonld#1", "Review.author @ jsonld#1",
          "Review.reviewRating @ jsonld#1"}},
        {"item reviewed without name, rating without value",
         schema(
             R"("@type": "Review", "author": "A", "itemReviewed": {"@type": "Thing"}, "reviewRating": {"@type": "Rating"})"),
         {"Review.itemReviewed.name @ jsonld#1.itemReviewed",
          "Review.reviewRating.ratingValue @ jsonld#1.reviewRating"}},
        {"review nested under a product",
         schema(
             R"("@type": "Product", "name": "Lamp", "review": {"@type": "Review", "author": "A", "datePublished": "2026-01-01"})"),
         {}},
        {"review nested under a book without name",
         schema(
             R"("@type": "Book", "review": {"@type": "Review", "author": "A", "datePublished": "2026-01-01"})"),
         {"Review.itemReviewed.name @ jsonld#1"}},
        {"aggregate rating under a book without name",
         schema(
             R"("@type": "Book", "aggregateRating": {"@type": "AggregateRating", "ratingValue": "4"})"),
         {"AggregateRating.itemReviewed.name @ jsonld#1",
          "AggregateRating.ratingCount|reviewCount @ jsonld#1.aggregateRating"}},
        {"plural reviews under a product are not examined",
         schema(R"("@type": "Product", "name": "Lamp", "reviews": {"@type": "Review"})"),
         {"Product.review|aggregateRating|offers @ jsonld#1"}},
        {"review under a service is not examined",
         schema(
             R"("@type": "Service", "review": {"@type": "Review"}, "aggregateRating": {"@type": "AggregateRating"})"),
         {}},
        {"stand-alone aggregate rating",
         schema(R"("@type": "AggregateRating", "ratingValue": "4", "reviewCount": "3")"),
         {"AggregateRating.itemReviewed @ jsonld#1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(missing(c.jsonLD), c.expected) << c.label;
}

TEST(RichResultRequirements, Breadcrumbs) {
    // Positions 3, 1, 2: the first holds the top position, the last ends the
    // list, so only position 1 needs an item.
    EXPECT_EQ(missing(schema(R"("@type": "BreadcrumbList", "itemListElement": [
        {"@type": "ListItem", "position": 3, "name": "C"},
        {"@type": "ListItem", "position": "1", "name": "A"},
        {"@type": "ListItem", "position": 2, "name": "B"}])")),
              Lines{"BreadcrumbList.itemListElement.item @ jsonld#1.itemListElement[1]"});

    EXPECT_EQ(missing(schema(R"("@type": "BreadcrumbList", "itemListElement": [
        {"@type": "ListItem", "item": {"@id": "https://a/"}},
        {"@type": "ListItem", "position": 2, "item": {"@type": "WebPage", "name": "B"}}])")),
              Lines{"BreadcrumbList.itemListElement.position @ jsonld#1.itemListElement[0]"});

    EXPECT_EQ(missing(schema(R"("@type": "BreadcrumbList", "itemListElement": [
        {"@type": "ListItem", "position": 1, "item": {"@type": "WebPage", "url": "u"}},
        {"@type": "ListItem", "position": 2, "name": "B"}])")),
              Lines{"BreadcrumbList.itemListElement.name @ jsonld#1.itemListElement[0]"});

    EXPECT_EQ(missing(schema(R"("@type": "BreadcrumbList")")),
              Lines{"BreadcrumbList.itemListElement @ jsonld#1"});

    // A breadcrumb reached through the page's breadcrumb property.
    EXPECT_EQ(missing(schema(R"("@type": "WebPage", "breadcrumb": {"@type": "BreadcrumbList"})")),
              Lines{"BreadcrumbList.itemListElement @ jsonld#1.breadcrumb"});
}

TEST(RichResultRequirements, BreadcrumbPositionsReadAsCNumbers) {
    // Hexadecimal and exponent forms are numbers; "NaN" neither is the top nor equals it.
    auto itemsMissing = [](std::string_view first, std::string_view second) {
        return missing(schema(std::string(R"("@type": "BreadcrumbList", "itemListElement": [
            {"@type": "ListItem", "name": "A", "position": )") +
                              std::string(first) + R"(},
            {"@type": "ListItem", "name": "B", "position": )" +
                              std::string(second) + R"(},
            {"@type": "ListItem", "name": "C", "position": 1, "item": "x"}])"));
    };
    const Lines firstNeedsItem{"BreadcrumbList.itemListElement.item @ jsonld#1.itemListElement[0]"};
    const Lines secondNeedsItem{
        "BreadcrumbList.itemListElement.item @ jsonld#1.itemListElement[1]"};
    EXPECT_EQ(itemsMissing("\"0x10\"", "\"1.5e1\""), secondNeedsItem);
    EXPECT_EQ(itemsMissing("\"NaN\"", "\"2\""), firstNeedsItem);
    EXPECT_EQ(itemsMissing("\" 9\"", "\"2\""), secondNeedsItem); // values are trimmed when read
    EXPECT_EQ(itemsMissing("\"9 items\"", "\"2\""), firstNeedsItem);
    EXPECT_EQ(itemsMissing("\"inf\"", "\"2\""), secondNeedsItem);
}

TEST(RichResultRequirements, ReverseDocumentsAreNotJudged) {
    const Document document({schema(R"("@type": "Product",
        "@reverse": {"isRelatedTo": {"@type": "Product"}})")});
    EXPECT_TRUE(missingRequiredProperties(document).empty());
    EXPECT_TRUE(missingRecommendedProperties(document).empty());
}

TEST(RichResultRequirements, RecommendedArticleProperties) {
    auto recommended = [](const std::vector<std::string>& jsonLD) {
        const Document document(jsonLD);
        EXPECT_FALSE(document.isPartial()) << jsonLD.front();
        Lines result;
        for (const Recommended& entry : missingRecommendedProperties(document))
            result.push_back(entry.property + " @ " + entry.path);
        return result;
    };
    EXPECT_EQ(recommended({schema(R"("@type": "WebPage", "mainEntity": {"@type": "NewsArticle",
        "headline": "H", "datePublished": "d", "dateModified": "d",
        "author": [{"@type": "Person", "name": "A"}, {"@type": "Person", "name": "B", "url": "u"}]})")}),
              (Lines{"Article.image @ jsonld#1.mainEntity",
                     "Article.author.url @ jsonld#1.mainEntity.author[0]"}));
    // Each article and each author once; subtypes outside the three names do not count.
    EXPECT_EQ(
        recommended({schema(R"("@type": "BlogPosting", "@id": "#a", "headline": "H", "image": "i",
                                 "datePublished": "d", "dateModified": "d", "author": {"@id": "#p"})"),
                     schema(R"("@type": "Person", "@id": "#p", "jobTitle": "Editor")"),
                     schema(R"("@type": "BlogPosting", "@id": "#a")"),
                     schema(R"("@type": "TechArticle")")}),
        (Lines{"Article.author.name @ jsonld#2", "Article.author.url @ jsonld#2"}));
}

} // namespace
} // namespace vantorel::GoogleStructuredData
