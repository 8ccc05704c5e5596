#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/Support/ExtractedPage.h>
#include <VantorelAnalysis/SocialCards/SocialCardChecks.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantorel {
namespace {

const std::string pageURL = "https://shop.example/plants/monstera";

SocialTag tag(std::string property, std::optional<std::string> content) {
    return SocialTag{.property = std::move(property), .content = std::move(content)};
}

// Open Graph complete for the page, so X falls back to it.
std::vector<SocialTag> completeTags() {
    return {tag("og:title", "Monstera"), tag("og:type", "product"),
            tag("og:image", "https://shop.example/m.jpg"), tag("og:url", pageURL),
            tag("og:description", "A big-leafed plant")};
}

struct Reported {
    IssueCode code;
    std::string detail;
    EvidenceSource source;
    bool operator==(const Reported&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reported& reported) {
    return out << rawValue(reported.code) << " (" << rawValue(reported.source) << ") "
               << reported.detail;
}

std::vector<Reported> check(const PageSnapshot& page) {
    const auto findings = checkSocialCards(page, AnalyzerConfiguration{});
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    std::vector<Reported> result;
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.url, page.url);
        EXPECT_EQ(finding.subject, "");
        EXPECT_EQ(finding.severity, Severity::info);
        result.push_back({finding.code, finding.detail, finding.source.value()});
    }
    return result;
}

// A rendered page with the served and the rendered tags.
PageSnapshot renderedPage(std::optional<std::vector<SocialTag>> served,
                          std::vector<SocialTag> rendered) {
    PageSnapshot page = testing::rendered(testing::htmlPage(pageURL));
    page.raw->socialTags = std::move(served);
    page.socialTags = std::move(rendered);
    return page;
}

const std::string noOpenGraph = "No Open Graph (og:) meta tags.";
const std::string noCard = "No twitter:card meta tag. Open Graph fallback incomplete: ";
const std::string clients = "; clients that don't run JavaScript read the served HTML.";

TEST(SocialCardChecks, ServedPages) {
    PageSnapshot page = testing::htmlPage(pageURL);
    // Recorded before social tags were: nothing to judge.
    EXPECT_TRUE(check(page).empty());

    page.socialTags = completeTags();
    EXPECT_TRUE(check(page).empty());

    // Three problems at once, in the codes' order.
    page = testing::withCanonical(page, pageURL);
    page.socialTags = {tag("twitter:card", "gallery"), tag("og:url", "/plants/fern"),
                       tag("og:title", "Monstera")};
    EXPECT_EQ(check(page),
              (std::vector<Reported>{
                  {IssueCode::openGraphIncomplete, "Missing or empty: og:type, og:image.",
                   EvidenceSource::rawHTML},
                  {IssueCode::openGraphURLNotCanonical,
                   "og:url \"/plants/fern\" resolves to https://shop.example/plants/fern; the "
                   "canonical URL is " +
                       pageURL + ".",
                   EvidenceSource::rawHTML},
                  {IssueCode::twitterCardIncomplete,
                   "twitter:card is \"gallery\", which isn't a card type X documents (summary, "
                   "summary_large_image, app, player).",
                   EvidenceSource::rawHTML},
              }));
}

TEST(SocialCardChecks, ServedAgainstRendered) {
    auto without = [](std::vector<SocialTag> tags, std::string_view property) {
        std::erase_if(tags, [&](const SocialTag& t) { return t.property == property; });
        return tags;
    };
    struct Case {
        std::string name;
        PageSnapshot page;
        std::vector<Reported> expected;
    };
    const std::vector<Case> cases{
        {"scripts add the tags",
         renderedPage(std::vector<SocialTag>{}, completeTags()),
         {{IssueCode::openGraphMissing,
           "In the served HTML: " + noOpenGraph + " Scripts fix this in the rendered page" +
               clients,
           EvidenceSource::rawVsRendered},
          {IssueCode::twitterCardMissing,
           "In the served HTML: " + noCard +
               "og:type, og:title, og:description missing or empty. Scripts fix this in the "
               "rendered page" +
               clients,
           EvidenceSource::rawVsRendered}}},
        {"scripts add some of them",
         renderedPage(std::vector<SocialTag>{},
                      {tag("og:title", "Monstera"), tag("og:type", "product"),
                       tag("og:description", "Big leaves")}),
         {{IssueCode::openGraphMissing,
           "In the served HTML: " + noOpenGraph +
               " The rendered page has a different Open Graph or X card problem" + clients,
           EvidenceSource::rawVsRendered},
          {IssueCode::openGraphIncomplete,
           "Missing or empty: og:image, og:url. Only after JavaScript runs; the served HTML has a "
           "different Open Graph or X card problem.",
           EvidenceSource::renderedHTML},
          {IssueCode::twitterCardMissing,
           "In the served HTML: " + noCard +
               "og:type, og:title, og:description missing or empty. The rendered page has a "
               "different Open Graph or X card problem" +
               clients,
           EvidenceSource::rawVsRendered}}},
        {"scripts remove the card",
         renderedPage(
             [&] {
                 auto tags = without(completeTags(), "og:description");
                 tags.push_back(tag("twitter:card", "summary"));
                 return tags;
             }(),
             without(completeTags(), "og:description")),
         {{IssueCode::twitterCardMissing,
           noCard + "og:description missing or empty. Only after JavaScript runs; the served "
                    "HTML has no Open Graph or X card problem.",
           EvidenceSource::renderedHTML}}},
        {"the same problem in both",
         renderedPage(std::vector<SocialTag>{tag("og:title", "")},
                      std::vector<SocialTag>{tag("og:title", "")}),
         {{IssueCode::openGraphMissing, "1 Open Graph meta tag (og:title), none with content.",
           EvidenceSource::rawHTML},
          {IssueCode::twitterCardMissing,
           noCard + "og:type, og:title, og:description missing or empty.",
           EvidenceSource::rawHTML}}},
        {"the same problem told differently",
         renderedPage(std::vector<SocialTag>{tag("og:title", "Monstera")},
                      {tag("og:title", "Monstera"), tag("og:type", "product"),
                       tag("og:description", "Big leaves")}),
         {{IssueCode::openGraphIncomplete,
           "Missing or empty: og:image, og:url. The served HTML differs: Missing or empty: "
           "og:type, og:image, og:url.",
           EvidenceSource::rawHTML},
          {IssueCode::twitterCardMissing,
           "In the served HTML: " + noCard +
               "og:type, og:description missing or empty. The rendered page has a different Open "
               "Graph or X card problem" +
               clients,
           EvidenceSource::rawVsRendered}}},
        // Without the served tags only the rendered page is judged.
        {"served tags not recorded",
         renderedPage(std::nullopt, {}),
         {{IssueCode::openGraphMissing, noOpenGraph, EvidenceSource::renderedHTML},
          {IssueCode::twitterCardMissing,
           noCard + "og:type, og:title, og:description missing or empty.",
           EvidenceSource::renderedHTML}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.page), c.expected);
    }
}

TEST(SocialCardChecks, EvidenceOfTheVersionReported) {
    // Served only: the served tags are the evidence.
    const auto findings = checkSocialCards(
        renderedPage(std::vector<SocialTag>{tag("og:title", "")}, completeTags()), {});
    ASSERT_EQ(findings.size(), 2u);
    const auto items = testing::itemsOf(findings[0]);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].origin, EvidenceOrigin::rawHTML);
    EXPECT_EQ(testing::itemText(items[1]),
              testing::itemText(EvidenceItem::make(
                  "open_graph_tag_count", "Open Graph tags", EvidenceRole::measured,
                  EvidenceOrigin::rawHTML, EvidenceValue::integer(1), EvidenceUnit::items)));

    // Rendered only: the rendered tags.
    const auto rendered = checkSocialCards(renderedPage(completeTags(), {}), {});
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(testing::itemsOf(rendered[0])[0].origin, EvidenceOrigin::renderedHTML);
}

// The extractor drops a user name and password from og:url, so no detail
// or evidence shows them.
TEST(SocialCardChecks, CredentialsOfAnOpenGraphURLAreNotShown) {
    const URL url = testing::url(pageURL);
    const std::string body =
        "<html><head><link rel=\"canonical\" href=\"" + pageURL +
        "\"><meta property=\"og:url\" content=\"https://user:secret@shop.example/plants/fern\">"
        "</head><body></body></html>";
    const PageSnapshot page = testing::servedPageSnapshot(HTMLExtractor::extract(body, url), url);
    const auto findings = checkSocialCards(page, {});
    const auto notCanonical =
        std::ranges::find(findings, IssueCode::openGraphURLNotCanonical, &Finding::code);
    ASSERT_NE(notCanonical, findings.end());
    EXPECT_EQ(notCanonical->detail, "og:url is https://shop.example/plants/fern; the canonical URL "
                                    "is " +
                                        pageURL + ".");
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.detail.find("secret"), std::string::npos) << finding.detail;
        for (const auto& item : testing::itemsOf(finding))
            EXPECT_EQ(testing::itemText(item).find("secret"), std::string::npos)
                << testing::itemText(item);
    }
}

} // namespace
} // namespace vantorel
