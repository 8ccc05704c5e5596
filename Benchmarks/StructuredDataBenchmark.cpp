// Reading a page's JSON-LD blocks and applying the structured-data rules, on
// a typical page and at the document's limits.

#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/StructuredData/RichResultRequirements.h>
#include <VantorelCore/StructuredData/SelfServingReviews.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/StructuredData/StructuredDataVisibility.h>

#include <benchmark/benchmark.h>

namespace {

using vantorel::StructuredDataDocument;

// The blocks a shop's product page typically carries.
std::vector<std::string> productPage() {
    return {
        R"({"@context": "https://schema.org", "@type": "Organization", "@id": "https://shop.example/#org",
            "name": "Example Shop", "url": "https://shop.example/", "logo": "https://shop.example/logo.png",
            "sameAs": ["https://social.example/shop", "https://video.example/shop"]})",
        R"({"@context": "https://schema.org", "@type": "BreadcrumbList", "itemListElement": [
            {"@type": "ListItem", "position": 1, "name": "Home", "item": "https://shop.example/"},
            {"@type": "ListItem", "position": 2, "name": "Lamps", "item": "https://shop.example/lamps/"},
            {"@type": "ListItem", "position": 3, "name": "Desk Lamp"}]})",
        R"({"@context": "https://schema.org", "@type": "Product", "name": "Desk Lamp 40 W",
            "sku": "DL-40", "brand": {"@type": "Brand", "name": "Lumen"},
            "image": ["https://shop.example/a.jpg", "https://shop.example/b.jpg"],
            "offers": [{"@type": "Offer", "price": "49.90", "priceCurrency": "EUR",
                        "availability": "https://schema.org/InStock", "seller": {"@id": "https://shop.example/#org"}},
                       {"@type": "Offer", "price": "44.90", "priceCurrency": "EUR",
                        "priceValidUntil": "2026-12-31"}],
            "aggregateRating": {"@type": "AggregateRating", "ratingValue": "4.6", "reviewCount": "128"},
            "review": [{"@type": "Review", "author": {"@type": "Person", "name": "Ann"},
                        "datePublished": "2026-03-01", "reviewRating": {"@type": "Rating", "ratingValue": 5}},
                       {"@type": "Review", "author": {"@type": "Person", "name": "Bo"},
                        "datePublished": "2026-03-04", "reviewRating": {"@type": "Rating", "ratingValue": 4}}]})",
    };
}

// One text of about 1 MiB: a graph of products, each with an offer.
std::vector<std::string> budgetPage() {
    std::string text = R"({"@context": "https://schema.org", "@graph": [)";
    for (int i = 0; text.size() < StructuredDataDocument::maxJSONLDBytes - 400; ++i) {
        if (i)
            text += ',';
        text += R"({"@type": "Product", "name": "Product )" + std::to_string(i) +
                R"(", "offers": {"@type": "Offer", "price": "1)" + std::to_string(i) + R"(.50"}})";
    }
    text += "]}";
    return {text};
}

void readProductPage(benchmark::State& state) {
    const auto jsonLD = productPage();
    for (auto _ : state) {
        StructuredDataDocument::withDocument(
            jsonLD, std::string("https://shop.example/lamps/desk-lamp"),
            [](const StructuredDataDocument& document) {
                benchmark::DoNotOptimize(
                    vantorel::GoogleStructuredData::missingRequiredProperties(document));
                benchmark::DoNotOptimize(
                    vantorel::GoogleStructuredData::missingRecommendedProperties(document));
                benchmark::DoNotOptimize(vantorel::GoogleStructuredData::invalidValues(document));
                benchmark::DoNotOptimize(vantorel::GoogleStructuredData::selfServingReviews(
                    document, "https://shop.example/lamps/desk-lamp"));
                return 0;
            });
    }
}
BENCHMARK(readProductPage);

// The byte budget and node limit together bound the worst page.
void readBudgetPage(benchmark::State& state) {
    const auto jsonLD = budgetPage();
    for (auto _ : state) {
        StructuredDataDocument document(jsonLD);
        benchmark::DoNotOptimize(
            vantorel::GoogleStructuredData::missingRequiredProperties(document));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(jsonLD[0].size()));
}
BENCHMARK(readBudgetPage)->Unit(benchmark::kMillisecond);

// Nesting at the reading depth in many small blocks.
void readDeepBlocks(benchmark::State& state) {
    std::string block = R"({"@context": "https://schema.org", "@type": "Thing")";
    for (int i = 1; i < StructuredDataDocument::maxDepth + 5; ++i)
        block += R"(, "subjectOf": {"@type": "CreativeWork", "name": "n")";
    block += std::string(StructuredDataDocument::maxDepth + 4, '}') + "}";
    const std::vector<std::string> jsonLD(200, block);
    for (auto _ : state)
        benchmark::DoNotOptimize(StructuredDataDocument(jsonLD).nodes().size());
}
BENCHMARK(readDeepBlocks)->Unit(benchmark::kMillisecond);

// Visibility on a page text at the limit, with the most comparisons.
void visibilityAtTheLimit(benchmark::State& state) {
    std::string graph = R"({"@context": "https://schema.org", "@graph": [)";
    for (int i = 0; i < 60; ++i)
        graph += (i ? "," : "") + std::string(R"({"@type": "Product", "name": "Lamp model )") +
                 std::to_string(i) + R"(", "offers": {"@type": "Offer", "price": ")" +
                 std::to_string(i) + R"(9.90"}})";
    graph += "]}";
    std::string pageText;
    for (int i = 0; pageText.size() < 999'000; ++i)
        pageText += "Lamp model " + std::to_string(i) + " costs " + std::to_string(i % 1000) +
                    ",90 \u20AC today. ";
    pageText.resize(999'000);
    const std::vector<std::string> jsonLD{graph};
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::StructuredDataVisibility::check(jsonLD, pageText, true));
}
BENCHMARK(visibilityAtTheLimit)->Unit(benchmark::kMillisecond);

} // namespace
