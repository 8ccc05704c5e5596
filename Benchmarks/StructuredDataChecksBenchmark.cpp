#include <VantorelAnalysis/SocialCards/SocialCardChecks.h>
#include <VantorelAnalysis/StructuredData/BlockedPageStructuredData.h>
#include <VantorelAnalysis/StructuredData/OrganizationCheck.h>
#include <VantorelAnalysis/StructuredData/StructuredDataPolicyChecks.h>
#include <VantorelAnalysis/StructuredData/StructuredDataTypeChecks.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

// The structured-data page checks on one hostile page (the JSON-LD budget
// spent on objects that break every rule), the social card checks on a page
// at the tag limit, and the two structured-data site checks over synthetic
// scans of state.range(0) pages. Time per page should not grow with the
// count.
namespace {

using namespace vantorel;

const std::string site = "https://example.com/";

PageSnapshot htmlPage(std::string url) {
    PageSnapshot page;
    page.url = page.finalURL = std::move(url);
    page.statusCode = 200;
    page.contentType = "text/html";
    page.pageTypeFacts = PageTypeFacts{};
    return page;
}

// About 1 MiB of JSON-LD in 64 blocks: retired types, invalid dates and
// prices, unknown names and products without offers, each object once.
std::vector<std::string> hostileJSONLD() {
    std::vector<std::string> blocks;
    for (int block = 0; block < 64; ++block) {
        std::string text = R"({"@context": "https://schema.org", "@graph": [)";
        for (int i = 0; text.size() < 16000; ++i) {
            const std::string n = std::to_string(block * 1000 + i);
            if (i > 0)
                text += ',';
            text += R"({"@type": ["HowTo", "Gizmo)" + n + R"("], "madeUp)" + n +
                    R"(": 1, "startDate": "soon"},{"@type": "Product", "name": "P)" + n +
                    R"(", "offers": {"@type": "Offer", "price": "1,5)" + n + R"("}})";
        }
        blocks.push_back(text + "]}");
    }
    return blocks;
}

void BM_StructuredDataPageChecksHostilePage(benchmark::State& state) {
    PageSnapshot page = htmlPage(site + "products/gizmo");
    page.jsonLD = hostileJSONLD();
    const AnalyzerConfiguration configuration;
    std::int64_t bytes = 0;
    for (const auto& block : page.jsonLD)
        bytes += static_cast<std::int64_t>(block.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(StructuredDataDocument::withDocument(
            page.jsonLD, page.finalURL, [&](const StructuredDataDocument& document) {
                return checkStructuredDataTypes(document, page, configuration);
            }));
        benchmark::DoNotOptimize(checkStructuredDataPolicies(page, configuration));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_StructuredDataPageChecksHostilePage)->Unit(benchmark::kMillisecond);

// A rendered page at the 200-tag limit in both versions.
void BM_SocialCardChecksFullTagLists(benchmark::State& state) {
    PageSnapshot page = htmlPage(site + "p");
    page.raw = PageSnapshot::RawHTML{};
    std::vector<SocialTag> tags;
    for (std::int64_t i = 0; i < SocialTag::maxTags; ++i)
        tags.push_back(SocialTag{.property = "og:p" + std::to_string(i), .content = ""});
    page.socialTags = tags;
    page.raw->socialTags = tags;
    const AnalyzerConfiguration configuration;
    for (auto _ : state)
        benchmark::DoNotOptimize(checkSocialCards(page, configuration));
}
BENCHMARK(BM_SocialCardChecksFullTagLists)->Unit(benchmark::kMicrosecond);

// Every page an article with a publisher whose recorded types name an
// Organization, so every page is read, and every page disallowed by
// robots.txt and noindex.
std::vector<PageSnapshot> sitePages(std::int64_t count) {
    std::vector<PageSnapshot> pages;
    pages.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        PageSnapshot page = htmlPage(i == 0 ? site : site + "private/" + std::to_string(i));
        page.jsonLD = {R"({"@context": "https://schema.org", "@type": "Article", "headline": "A",
            "publisher": {"@type": "Organization", "name": "Example"}})"};
        page.pageTypeFacts->recordJSONLDTypes(page.jsonLD);
        page.robotsHeaders = {"noindex"};
        pages.push_back(std::move(page));
    }
    return pages;
}

void BM_StructuredDataSiteChecks(benchmark::State& state) {
    const std::vector<PageSnapshot> pages = sitePages(state.range(0));
    CrawlFacts facts;
    facts.robotsTxt =
        RobotsTxtFact{.url = site + "robots.txt",
                      .outcome = RobotsTxtFact::Outcome::parsed,
                      .statusCode = 200,
                      .rules = RobotsTxt::fromText("User-agent: *\nDisallow: /private/\n")};
    const URL start = *URL::parse(site);
    const AnalyzerConfiguration configuration;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkOrganization(pages, start, configuration));
        benchmark::DoNotOptimize(checkStructuredDataOnBlockedPages(pages, facts, configuration));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StructuredDataSiteChecks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
