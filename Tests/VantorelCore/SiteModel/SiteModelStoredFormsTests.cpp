// The stored forms of the site-model records, key by key.

#include <Tests/Support/StoredFormAssertions.h>
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>
#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/StructuredData/StructuredDataVisibility.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::matchesStoredForm;
using testing::samplesOf;
using testing::StoredForm;
using enum testing::StoredType;

using Status = PageIndexingStatus::Status;

std::vector<StoredForm> siteModelForms() {
    const JavaScriptDependency::Template pages{
        .pattern = "/shop/*", .comparedPages = 4, .affectedPages = 3};
    const MissingPageProbe::ScriptTarget target{.url = "https://example.com/404",
                                                .statusCode = 404};
    const StructuredDataVisibility::Value value{
        .property = "Product.name", .path = "jsonld#1", .value = "Shirt"};
    return {
        {
            .record = "LinkGraphHeuristics",
            .samples = samplesOf(LinkGraphHeuristics{3}, LinkGraphHeuristics{}),
            .always = {{"maxSingleLinkFollowedPages", integer}},
        },
        {
            .record = "JavaScriptDependency",
            .samples = samplesOf(JavaScriptDependency{.comparedPages = 8,
                                                      .affectedPages = 2,
                                                      .threshold = 0.25,
                                                      .templates = {pages},
                                                      .examples = {"https://example.com/shop/a"}},
                                 JavaScriptDependency{}),
            .always = {{"comparedPages", integer},
                       {"affectedPages", integer},
                       {"threshold", number},
                       {"templates", array},
                       {"examples", array}},
        },
        {
            .record = "JavaScriptDependency.Template",
            .samples = samplesOf(pages, JavaScriptDependency::Template{.pattern = "/"}),
            .always = {{"pattern", text}, {"comparedPages", integer}, {"affectedPages", integer}},
        },
        {
            .record = "PageIndexability",
            .samples =
                samplesOf(PageIndexability{.reasons = {PageIndexability::Reason::redirected,
                                                       PageIndexability::Reason::httpStatus}},
                          PageIndexability{}),
            .always = {{"reasons", array}},
            .rawValues = {"/reasons/1"},
        },
        {
            .record = "PageIndexingStatus",
            .samples = samplesOf(
                PageIndexingStatus{.status = Status::noindex,
                                   .statuses = {Status::noindex, Status::soft404},
                                   .qualifiers = {PageIndexingStatus::Qualifier::orphan},
                                   .notEvaluated = {PageIndexingStatus::Check::clickDepth}},
                PageIndexingStatus{}),
            .always = {{"status", text},
                       {"statuses", array},
                       {"qualifiers", array},
                       {"notEvaluated", array}},
            .rawValues = {"/status", "/statuses/1", "/qualifiers/0", "/notEvaluated/0"},
        },
        {
            .record = "MissingPageProbe",
            .samples = samplesOf(
                MissingPageProbe{.origin = "https://example.com/",
                                 .url = "https://example.com/vantorel-missing-page-1",
                                 .outcome = MissingPageProbe::Outcome::successJavaScriptRedirect,
                                 .response = testing_fixtures::minimalSnapshot(),
                                 .scriptTarget = target},
                MissingPageProbe{.origin = "https://example.com/",
                                 .url = "https://example.com/vantorel-missing-page-2",
                                 .outcome = MissingPageProbe::Outcome::blockedByRobotsTxt}),
            .always = {{"origin", text}, {"url", text}, {"outcome", text}},
            .ifPresent = {{"response", object}, {"scriptTarget", object}},
            .rawValues = {"/outcome"},
        },
        {
            .record = "MissingPageProbe.ScriptTarget",
            .samples =
                samplesOf(target, MissingPageProbe::ScriptTarget{.url = "https://example.com/"}),
            .always = {{"url", text}, {"statusCode", integer}},
        },
        {
            .record = "StructuredDataVisibility",
            .samples = samplesOf(StructuredDataVisibility{.checked = 3, .missing = {value}},
                                 StructuredDataVisibility{.checked = 1}),
            .always = {{"checked", integer}, {"missing", array}},
        },
        {
            .record = "StructuredDataVisibility.Value",
            .samples = samplesOf(value, StructuredDataVisibility::Value{}),
            .always = {{"property", text}, {"path", text}, {"value", text}},
        },
    };
}

TEST(SiteModelStoredForms, KeysAreWrittenAndReadAsTheirFormsSay) {
    for (const auto& form : siteModelForms())
        EXPECT_TRUE(matchesStoredForm(form)) << form.record;
}

} // namespace
} // namespace vantorel
