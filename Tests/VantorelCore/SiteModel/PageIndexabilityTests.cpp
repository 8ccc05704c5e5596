#include <Tests/VantorelCore/SiteModel/SiteModelFixtures.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexabilityFilter.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace vantorel {
namespace {

using Reason = PageIndexability::Reason;

TEST(PageIndexability, ReasonsSummaryAndCodes) {
    const auto mixed =
        PageIndexability::withReasons({Reason::noindex, Reason::noResponse, Reason::noindex});
    EXPECT_EQ(mixed.reasons, (std::vector<Reason>{Reason::noResponse, Reason::noindex}));
    EXPECT_EQ(mixed.summary(), "Not indexable (no response, noindex)");
    EXPECT_EQ(mixed.joinedReasonCodes(), "no_response; noindex");
    EXPECT_EQ(PageIndexability{}.summary(), "Indexable");
    EXPECT_EQ(PageIndexability{}.joinedReasonCodes(), "");
    EXPECT_EQ(PageIndexability::withReasons({Reason::httpStatus, Reason::redirected}).summary(),
              "Not indexable (redirects, error status)");
    EXPECT_NE(PageIndexability::explanation.find("Vantorel's reading"), std::string::npos);
}

TEST(PageIndexability, OfOnePage) {
    using testing::htmlPage;
    using testing::redirectedPage;
    using testing::robotsMeta;
    using testing::withCanonical;
    using Reasons = std::vector<Reason>;
    const std::string url = "https://a.test/p";

    auto noResponse = htmlPage(url, 0);
    noResponse.contentType.reset();
    auto failedAfterHop = redirectedPage(url, "https://a.test/q", 1, 0);
    auto servedNoindex = testing::rendered(htmlPage(url));
    servedNoindex.raw->robotsMetaTags = std::vector{robotsMeta("noindex")};
    servedNoindex.robotsMetaTags = std::vector<RobotsMetaTag>{};
    auto bingNoindex = htmlPage(url);
    bingNoindex.robotsMetaTags = std::vector{robotsMeta("none", "bingbot")};
    auto headerNoindex = htmlPage(url);
    headerNoindex.robotsHeaders = {"googlebot: noindex"};
    auto otherAgent = htmlPage(url);
    otherAgent.robotsMetaTags = std::vector{robotsMeta("noindex", "applebot")};
    auto notFoundNoindex = withCanonical(htmlPage(url, 404), "https://a.test/other");
    notFoundNoindex.robotsMetaTags = std::vector{robotsMeta("noindex")};
    auto twoCanonicals = withCanonical(htmlPage(url), "https://a.test/one");
    twoCanonicals.canonicalHeaders = std::vector<std::string>{"https://a.test/two"};
    auto selfByFinalURL = withCanonical(redirectedPage(url, url + "/"), url + "/");

    const struct {
        const char* name;
        PageSnapshot page;
        Reasons reasons;
    } cases[] = {
        {"plain 200", htmlPage(url), {}},
        {"no response", noResponse, {Reason::noResponse}},
        {"no response after a hop", failedAfterHop, {Reason::noResponse, Reason::redirected}},
        {"301 with one hop",
         redirectedPage(url, "https://a.test/q", 1, 301),
         {Reason::redirected, Reason::httpStatus}},
        {"200 after one hop", redirectedPage(url, "https://a.test/q"), {Reason::redirected}},
        {"noindex served only", servedNoindex, {Reason::noindex}},
        {"none for Bingbot", bingNoindex, {Reason::noindex}},
        {"X-Robots-Tag for Googlebot", headerNoindex, {Reason::noindex}},
        {"noindex for another agent", otherAgent, {}},
        {"404 with noindex and a canonical", notFoundNoindex, {Reason::httpStatus}},
        {"canonical to another URL",
         withCanonical(htmlPage(url), "/other"),
         {Reason::canonicalized}},
        {"canonical to itself", withCanonical(htmlPage(url), url), {}},
        {"canonical to the final URL", selfByFinalURL, {Reason::redirected}},
        {"two canonical targets", twoCanonicals, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageIndexability::forPage(c.page).reasons, c.reasons) << c.name;

    EXPECT_EQ(PageIndexability::forPage(noResponse).summary(), "Not indexable (no response)");

    auto later = htmlPage(url, 500);
    const auto byURL = PageIndexability::byURL({htmlPage(url), later, noResponse});
    ASSERT_EQ(byURL.size(), 1u);
    EXPECT_TRUE(byURL.at(url).isIndexable());
}

TEST(PageIndexability, JSONForm) {
    EXPECT_EQ(writeJSON(PageIndexability{}.toJSON()), R"({"reasons":[]})");
    const auto read = decodeStoredJSON<PageIndexability>(R"({"reasons":["noindex","redirected"]})");
    EXPECT_EQ(read.reasons, (std::vector<Reason>{Reason::noindex, Reason::redirected}));
    EXPECT_THROW(decodeStoredJSON<PageIndexability>(R"({"reasons":["blocked"]})"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<PageIndexability>("{}"), DecodeError);
}

TEST(PageIndexability, FilterAndPageContext) {
    const PageIndexability indexable;
    const PageIndexability blocked{{Reason::noindex}};
    EXPECT_TRUE(matches(PageIndexabilityFilter::indexable, &indexable));
    EXPECT_FALSE(matches(PageIndexabilityFilter::notIndexable, &indexable));
    EXPECT_TRUE(matches(PageIndexabilityFilter::notIndexable, &blocked));
    EXPECT_FALSE(matches(PageIndexabilityFilter::indexable, nullptr));
    EXPECT_FALSE(matches(PageIndexabilityFilter::notIndexable, nullptr));
    EXPECT_EQ(fromRawValue<PageIndexabilityFilter>("not_indexable"),
              PageIndexabilityFilter::notIndexable);
    EXPECT_EQ(label(PageIndexabilityFilter::indexable), "Indexable pages");

    const std::map<std::string, PageIndexability> byURL{{"https://a.test/", blocked}};
    auto at = [](IssueCode code, std::string url) {
        return Finding::make(code, std::move(url), "", "d");
    };
    EXPECT_EQ(PageIndexability::context(at(IssueCode::titleMissing, "https://a.test/"), byURL),
              blocked);
    EXPECT_FALSE(PageIndexability::context(at(IssueCode::titleMissing, "https://a.test/x"), byURL));
    EXPECT_FALSE(PageIndexability::context(at(IssueCode::titleMissing, "https://a.test/"), {}));
    EXPECT_FALSE(PageIndexability::context(
        at(IssueCode::siteMissingPagesReturn200, "https://a.test/"), byURL));
}

TEST(PageIndexability, SiteWideCodes) {
    std::set<IssueCode> siteWide;
    for (IssueCode code : allCases<IssueCode>()) {
        if (isSiteWide(code))
            siteWide.insert(code);
    }
    EXPECT_EQ(siteWide, (std::set<IssueCode>{IssueCode::jsSiteReliesOnJavaScript,
                                             IssueCode::agentMarkdownNegotiationSupported,
                                             IssueCode::siteTLSError, IssueCode::siteDNSFailure,
                                             IssueCode::siteNetworkErrors,
                                             IssueCode::siteMissingPagesReturn200,
                                             IssueCode::structuredDataOrganizationMissing,
                                             IssueCode::structuredDataOrganizationIncomplete}));
}

TEST(JavaScriptDependency, ShareRelianceAndJSON) {
    JavaScriptDependency dependency;
    EXPECT_EQ(dependency.share(), 0);
    EXPECT_FALSE(dependency.reliesOnJavaScript());
    dependency.comparedPages = 8;
    dependency.affectedPages = 2;
    EXPECT_EQ(dependency.share(), 0.25);
    EXPECT_TRUE(dependency.reliesOnJavaScript());
    dependency.comparedPages = 9;
    EXPECT_FALSE(dependency.reliesOnJavaScript());
    dependency.affectedPages = 0;
    dependency.threshold = 0;
    EXPECT_FALSE(dependency.reliesOnJavaScript());

    JavaScriptDependency stored{3, 1, 0.25, {{"/blog/*", 2, 1}}, {"https://a.test/blog/1"}};
    const auto text = writeJSON(stored.toJSON());
    EXPECT_EQ(text, R"({"affectedPages":1,"comparedPages":3,"examples":["https://a.test/blog/1"],)"
                    R"("templates":[{"affectedPages":1,"comparedPages":2,"pattern":"/blog/*"}],)"
                    R"("threshold":0.25})");
    EXPECT_EQ(decodeStoredJSON<JavaScriptDependency>(text), stored);
    EXPECT_THROW(decodeStoredJSON<JavaScriptDependency>(
                     R"({"affectedPages":1,"comparedPages":3,"templates":[],"threshold":0.25})"),
                 DecodeError);

    auto reordered = stored;
    reordered.examples = {"b", "a"};
    stored.examples = {"a", "b"};
    EXPECT_NE(reordered, stored);
    auto notANumber = stored;
    notANumber.threshold = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(notANumber, notANumber);
}

} // namespace
} // namespace vantorel
