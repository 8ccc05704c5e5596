#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>

#include <gtest/gtest.h>

namespace vantorel::GoogleStructuredData {
namespace {

std::string schema(std::string_view members) {
    return R"({"@context": "https://schema.org", )" + std::string(members) + "}";
}

std::vector<InvalidValue> invalid(std::string_view members) {
    const StructuredDataDocument document({schema(members)});
    EXPECT_FALSE(document.isPartial()) << members;
    return invalidValues(document);
}

TEST(RetiredTypes, Table) {
    ASSERT_EQ(retiredTypes().size(), 4u);
    const auto faq = retiredType("FAQPage");
    ASSERT_TRUE(faq);
    EXPECT_EQ(*faq, retiredTypes()[0]);
    EXPECT_EQ(faq->feature, "FAQ rich result");
    EXPECT_EQ(faq->since, "2026-05-07");
    EXPECT_EQ(faq->source, std::string(documentationUpdatesAddress) +
                               " (May 8, 2026: \"This feature will no longer appear in Google "
                               "Search starting May 7, 2026.\")");
    EXPECT_EQ(retiredType("HowTo")->source,
              std::string(documentationUpdatesAddress) +
                  " (September 14, 2023: How-to rich results are no longer shown in search "
                  "results)");
    const auto announcement = retiredType("SpecialAnnouncement");
    ASSERT_TRUE(announcement);
    EXPECT_EQ(*announcement, retiredTypes()[3]);
    EXPECT_EQ(announcement->source, retiredType("ClaimReview")->source);
    EXPECT_EQ(announcement->source,
              std::string(simplifyingSearchResultsAddress) +
                  " (June 12, 2025: \"will no longer be supported in Google Search results\")");
    EXPECT_FALSE(retiredType("faqpage"));
    EXPECT_FALSE(retiredType("FAQ"));
}

TEST(InvalidValues, ProblemTextsAndPatterns) {
    EXPECT_EQ(rawValue(Problem::notISO8601Date), "not_iso8601_date");
    EXPECT_EQ(fromRawValue<Problem>("rating_out_of_range"), Problem::ratingOutOfRange);
    EXPECT_EQ(fromRawValue<Problem>("Not_A_Number"), std::nullopt);
    EXPECT_EQ(enumLabel(Problem::notANumber), "not a number with \".\" as the decimal point");
    EXPECT_EQ(numberPattern.size(), 53u);
    EXPECT_EQ(ratioPattern.size(), 43u);
    EXPECT_EQ(basicDatePattern.size(), 61u);
    EXPECT_EQ(extendedDatePattern.size(), 250u);
    EXPECT_EQ(policiesDocumentation(),
              std::string(policiesDocumentationAddress) + " (read 2026-12-04)");
    EXPECT_TRUE(std::is_sorted(dateProperties().begin(), dateProperties().end()));
    EXPECT_EQ(dateProperties().size(), 13u);
}

TEST(InvalidValues, ISO8601Dates) {
    const char* dates[] = {"2026-05-07",
                           "2026-05-07T10:00:00+02:00",
                           "2026-05-07 10:00",
                           "2026-W19-4",
                           "2026-127",
                           "20260507T1000Z",
                           "2024-02-29",
                           "2000-02-29",
                           "2026-05-07T24:00:00",
                           "  2026-05-07\t",
                           "2026",
                           "2026-05",
                           "2026-05-07T10:00:00.123Z",
                           "+2026-05-07"};
    for (const char* date : dates)
        EXPECT_TRUE(isISO8601Date(date)) << date;
    const char* notDates[] = {
        "2026-02-29", "20260229",   "2026-04-31", "2026-367",    "2026-000", "2026-05-07T24:30",
        "07/05/2026", "1900-02-29", "2026-13-01", "May 7, 2026", ""};
    for (const char* date : notDates)
        EXPECT_FALSE(isISO8601Date(date)) << date;
}

TEST(InvalidValues, Numbers) {
    for (const char* number : {"12", "-1.5", "+3", "1e3", ".5", "2.5E-3"})
        EXPECT_TRUE(isNumber(number)) << number;
    for (const char* text : {"19,99", " 12", "12 ", "1.", "$12", "1,299.00", "free", ""})
        EXPECT_FALSE(isNumber(text)) << text;
}

TEST(InvalidValues, DatesOfAnyEntity) {
    const auto found = invalid(R"("startDate": "07/05/2026", "endDate": " 2026-05-08 ",
        "sub": {"@type": ["Event", "Thing"], "@id": "#e", "startDate": "soon", "name": "E"})");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0],
              (InvalidValue{"Thing.startDate", "jsonld#1", "07/05/2026", Problem::notISO8601Date}));
    EXPECT_EQ(found[1],
              (InvalidValue{"Event.startDate", "jsonld#1.sub", "soon", Problem::notISO8601Date}));
}

TEST(InvalidValues, Prices) {
    const auto offer = invalid(R"("@type": "Offer", "price": ["19,99", "1e3", ".5"],
        "lowPrice": "free", "highPrice": "12")");
    ASSERT_EQ(offer.size(), 2u);
    EXPECT_EQ(offer[0], (InvalidValue{"Offer.price", "jsonld#1", "19,99", Problem::notANumber}));
    EXPECT_EQ(offer[1], (InvalidValue{"Offer.lowPrice", "jsonld#1", "free", Problem::notANumber}));

    EXPECT_EQ(invalid(R"("@type": "UnitPriceSpecification", "price": "9,50")").size(), 1u);
    EXPECT_TRUE(invalid(R"("@type": "Product", "price": "free")").empty());
}

TEST(InvalidValues, Ratings) {
    struct Case {
        const char* label;
        const char* members;
        std::vector<std::pair<std::string, std::string>> expected; // property, value
    };
    const Case cases[] = {
        {"default scale, above",
         R"("@type": "Rating", "ratingValue": "6")",
         {{"Rating.ratingValue", "6 (range 1\u20135)"}}},
        {"default scale, zero",
         R"("@type": "Rating", "ratingValue": 0)",
         {{"Rating.ratingValue", "0 (range 1\u20135)"}}},
        {"percent and fractions",
         R"("@type": "Rating", "ratingValue": ["80%", "4/5", "4 / 5"])",
         {}},
        {"a word", R"("@type": "Rating", "ratingValue": "four")", {{"Rating.ratingValue", "four"}}},
        {"scale 0 to 10",
         R"("@type": "AggregateRating", "bestRating": 10, "worstRating": 0,
                             "ratingValue": ["0", "10", "10.5"])",
         {{"AggregateRating.ratingValue", "10.5 (range 0\u201310)"}}},
        {"fractional scale",
         R"("@type": "Rating", "bestRating": "4.50", "ratingValue": "4.6")",
         {{"Rating.ratingValue", "4.6 (range 1\u20134.5)"}}},
        {"best written as a word",
         R"("@type": "Rating", "bestRating": "ten", "ratingValue": "60")",
         {{"Rating.bestRating", "ten"}}},
        {"best below worst",
         R"("@type": "Rating", "bestRating": 1, "worstRating": 5, "ratingValue": 9)",
         {}},
        {"endorsement", R"("@type": "EndorsementRating", "ratingValue": "99")", {}},
        {"the first scale value counts",
         R"("@type": "Rating", "bestRating": ["3", "10"], "ratingValue": "4")",
         {{"Rating.ratingValue", "4 (range 1\u20133)"}}},
        {"too large for the decimal type",
         R"("@type": "Rating", "ratingValue": "1e200")",
         {{"Rating.ratingValue", "1e200"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& value : invalid(c.members))
            found.emplace_back(value.property, value.value);
        EXPECT_EQ(found, c.expected) << c.label;
    }
    EXPECT_EQ(invalid(R"("@type": "Rating", "ratingValue": "6")")[0].problem,
              Problem::ratingOutOfRange);
    EXPECT_EQ(invalid(R"("@type": "Rating", "ratingValue": "x")")[0].problem, Problem::notANumber);
}

TEST(InvalidValues, OnlyUsableEntitiesInEntityOrder) {
    const StructuredDataDocument document(
        {schema(R"("@type": "Offer", "price": "a", "priceValidUntil": "b")"),
         R"({"@type": "Offer", "price": "x"})"});
    EXPECT_FALSE(document.isPartial());
    const auto found = invalidValues(document);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].property, "Offer.priceValidUntil"); // dates before prices
    EXPECT_EQ(found[1].property, "Offer.price");
}

} // namespace
} // namespace vantorel::GoogleStructuredData
