#include <Tests/Support/AnalysisFixtures.h>
#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

TEST(AnalyzerConfiguration, DefaultsHaveEverySwitchOnAndEveryHeuristicPresent) {
    const AnalyzerConfiguration config;
    EXPECT_EQ(config.maxTitleLength, 60);
    EXPECT_EQ(config.maxDescriptionLength, 160);
    EXPECT_EQ(config.maxURLLength, 115);
    EXPECT_EQ(config.maxExamples, 3);
    EXPECT_EQ(config.rawTextShareThreshold, 0.2);
    EXPECT_EQ(config.appShellMaxText, 50);
    EXPECT_EQ(config.minRenderedTextForComparison, 200);
    EXPECT_EQ(config.renderedOnlyLinkShareThreshold, 0.25);
    EXPECT_EQ(config.minRenderedOnlyLinks, 3);
    EXPECT_FALSE(config.referenceDate.has_value());
    EXPECT_EQ(config.contentLength, (ContentLengthHeuristics{10, 50, 50}));
    ASSERT_TRUE(config.linkGraph.has_value());
    EXPECT_EQ(config.linkGraph->maxSingleLinkFollowedPages, 1);
    ASSERT_TRUE(config.urlHygiene.has_value());
    EXPECT_EQ(config.urlHygiene->maxQueryParameters, 3);
    ASSERT_TRUE(config.responseSize.has_value());
    EXPECT_EQ(config.responseSize->largeHTMLKilobytes, 1000);
    for (bool on :
         {config.directiveVariants, config.redirectClassification, config.sitemapCompleteness,
          config.sitemapEntries, config.hreflangCluster, config.mixedContent,
          config.structuredDataTypes, config.agentPageAggregation, config.linkCrawlability,
          config.structuredDataPolicies, config.pageHygiene, config.mixedContentSubresources})
        EXPECT_TRUE(on);
}

TEST(AnalyzerConfiguration, AnySingleChangeMakesConfigurationsUnequal) {
    EXPECT_EQ(AnalyzerConfiguration{}, AnalyzerConfiguration{});
    const std::vector<std::pair<std::string, std::function<void(AnalyzerConfiguration&)>>> changes{
        {"maxExamples", [](auto& c) { c.maxExamples = 4; }},
        {"referenceDate", [](auto& c) { c.referenceDate = testing::referenceDate(); }},
        {"rawTextShareThreshold", [](auto& c) { c.rawTextShareThreshold = 0.3; }},
        {"contentLength", [](auto& c) { c.contentLength.minWordCount = 0; }},
        {"linkGraph absent", [](auto& c) { c.linkGraph.reset(); }},
        {"urlHygiene value", [](auto& c) { c.urlHygiene->maxQueryParameters = 4; }},
        {"responseSize absent", [](auto& c) { c.responseSize.reset(); }},
        {"mixedContentSubresources", [](auto& c) { c.mixedContentSubresources = false; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        AnalyzerConfiguration changed;
        change(changed);
        EXPECT_NE(changed, AnalyzerConfiguration{});
    }
}

TEST(AnalyzerConfiguration, ANaNThresholdIsNeverEqual) {
    AnalyzerConfiguration config;
    config.rawTextShareThreshold = std::nan("");
    EXPECT_NE(config, config);
}

TEST(AnalyzerConfiguration, NowIsTheReferenceDateWhenOneIsSet) {
    AnalyzerConfiguration config;
    config.referenceDate = testing::referenceDate(42);
    EXPECT_EQ(config.now(), testing::referenceDate(42));
}

} // namespace
} // namespace vantorel
