#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/MixedContent/MixedContentCheck.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::rendered;

constexpr std::string_view blocked = "Browsers block such a request.";
constexpr std::string_view upgraded = "Browsers request it over https instead (not checked).";
constexpr std::string_view policy = "The page's upgrade-insecure-requests policy makes browsers "
                                    "request it over https (not checked).";

ResourceReference reference(std::string url, ResourceReference::Kind kind,
                            std::string element = "img", std::string attribute = "src") {
    return {.url = std::move(url),
            .kind = kind,
            .element = std::move(element),
            .attribute = std::move(attribute)};
}

HTTPSubresource subresource(std::string url, HTTPSubresource::Kind kind, std::string element,
                            std::string attribute) {
    return {.url = std::move(url),
            .kind = kind,
            .element = std::move(element),
            .attribute = std::move(attribute)};
}

FrameReference frame(std::string url, std::optional<bool> afterMetaPolicy = std::nullopt) {
    return {.url = std::move(url), .element = "iframe", .afterMetaPolicy = afterMetaPolicy};
}

PageSnapshot securePage() {
    return htmlPage("https://a.example/page");
}

const EvidenceItem* item(const Finding& finding, std::string_view key) {
    return finding.evidence ? finding.evidence->item(key) : nullptr;
}

std::vector<std::string> texts(const EvidenceItem* item) {
    if (!item)
        return {};
    if (const auto* list = std::get_if<EvidenceValue::TextList>(&item->value.storage))
        return list->items;
    return {};
}

TEST(MixedContentCheck, ImageAndScriptOfOneURLMakeOneHighFindingWithFullEvidence) {
    PageSnapshot page = securePage();
    page.resourceReferences = std::vector<ResourceReference>{
        reference("http://cdn.example/x.js", ResourceReference::Kind::image),
        reference("http://cdn.example/x.js", ResourceReference::Kind::script, "script"),
    };
    const auto findings = checkMixedContent(page, {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    const Finding& finding = findings[0];
    EXPECT_EQ(finding.code, IssueCode::mixedContent);
    EXPECT_EQ(finding.severity, Severity::high);
    EXPECT_EQ(finding.url, "https://a.example/page");
    EXPECT_EQ(finding.subject, "http://cdn.example/x.js");
    EXPECT_EQ(finding.source, EvidenceSource::rawHTML);
    EXPECT_EQ(finding.detail, "This https page refers to the image and script "
                              "http://cdn.example/x.js over http:// (<img src>, <script src>). " +
                                  std::string(blocked) + " " + std::string(upgraded));

    auto record = [](std::string kind, std::string element, std::string handling,
                     std::string reason) {
        return EvidenceRecord{
            {"kind", EvidenceScalar::text(std::move(kind))},
            {"element", EvidenceScalar::text(std::move(element))},
            {"attribute", EvidenceScalar::text("src")},
            {"reference_source", EvidenceScalar::null()},
            {"image_set", EvidenceScalar::null()},
            {"cross_origin", EvidenceScalar::null()},
            {"handling", EvidenceScalar::text(std::move(handling))},
            {"handling_reason", EvidenceScalar::text(std::move(reason))},
        };
    };
    const std::vector<EvidenceItem> expected{
        EvidenceItem::make("resource_url", "Resource URL, resolved", EvidenceRole::observed,
                           EvidenceOrigin::rawHTML, EvidenceValue::url("http://cdn.example/x.js")),
        EvidenceItem::make("resource_kinds", "Kind of resource", EvidenceRole::observed,
                           EvidenceOrigin::rawHTML, EvidenceValue::textList({"image", "script"})),
        EvidenceItem::make("page_url", "Page, served over https", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::url("https://a.example/page")),
        EvidenceItem::make(
            "references", "Where the markup refers to it", EvidenceRole::observed,
            EvidenceOrigin::rawHTML,
            EvidenceValue::records({record("image", "img", "autoupgrade", "upgradeable_image"),
                                    record("script", "script", "blocked", "blockable_type")})),
        EvidenceItem::make("browser_handling", "What browsers do by specification (not tested)",
                           EvidenceRole::reference, EvidenceOrigin::configuration,
                           EvidenceValue::textList({"blocked", "autoupgrade"})),
        EvidenceItem::make("reference_count", "Distinct references", EvidenceRole::measured,
                           EvidenceOrigin::rawHTML, EvidenceValue::integer(2), EvidenceUnit::items),
        EvidenceItem::make("mixed_content_rule", "Rule (W3C Mixed Content, Secure Contexts)",
                           EvidenceRole::reference, EvidenceOrigin::configuration,
                           EvidenceValue::text("vantorel-mixed-content-1")),
    };
    ASSERT_TRUE(finding.evidence);
    EXPECT_EQ(finding.evidence->items, expected);
}

TEST(MixedContentCheck, SeverityKindsAndPlacesPerURL) {
    struct Case {
        std::string name;
        std::function<void(PageSnapshot&)> setUp;
        Severity severity;
        std::string detail;
        std::vector<std::string> kinds;
        std::int64_t referenceCount;
    };
    const std::string url = "http://cdn.example/r";
    const std::vector<Case> cases{
        {"images and media only",
         [&](PageSnapshot& page) {
             page.resourceReferences = std::vector{reference(url, ResourceReference::Kind::image)};
             page.httpSubresources =
                 std::vector{subresource(url, HTTPSubresource::Kind::video, "video", "src")};
         },
         Severity::warning,
         "This https page refers to the image and video " + url +
             " over http:// (<img src>, <video src>). " + std::string(upgraded),
         {"image", "video"},
         2},
        {"a CSS import alone is high",
         [&](PageSnapshot& page) {
             page.httpSubresources = std::vector{
                 subresource(url, HTTPSubresource::Kind::cssImport, "style", "@import")};
         },
         Severity::high,
         "This https page refers to the CSS @import stylesheet " + url +
             " over http:// (<style @import>). " + std::string(blocked),
         {"css_import"},
         1},
        {"one element and attribute pair twice is one place, two references",
         [&](PageSnapshot& page) {
             page.resourceReferences = std::vector{reference(url, ResourceReference::Kind::image),
                                                   reference(url, ResourceReference::Kind::image)};
         },
         Severity::warning,
         "This https page refers to the image " + url + " over http:// (<img src>). " +
             std::string(upgraded),
         {"image"},
         2},
        {"kinds follow kind order, places text order",
         [&](PageSnapshot& page) {
             page.httpSubresources = std::vector{
                 subresource(url, HTTPSubresource::Kind::font, "style", "url()"),
                 subresource(url, HTTPSubresource::Kind::poster, "video", "poster"),
                 subresource(url, HTTPSubresource::Kind::track, "track", "src"),
                 subresource(url, HTTPSubresource::Kind::preload, "link", "href"),
                 subresource(url, HTTPSubresource::Kind::cssImage, "style", "url()"),
                 subresource(url, HTTPSubresource::Kind::audio, "audio", "src"),
             };
             page.pageHygiene = PageHygieneFacts{.httpFrames = {frame(url)}};
         },
         Severity::high,
         "This https page refers to the frame and audio and video poster and text track and "
         "preloaded resource and CSS image and font " +
             url +
             " over http:// (<audio src>, <iframe src>, <link href>, <style url()>, "
             "<track src>, <video poster>). " +
             std::string(blocked) + " " + std::string(upgraded),
         {"frame", "audio", "poster", "track", "preload", "css_image", "font"},
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = securePage();
        c.setUp(page);
        const auto findings = checkMixedContent(page, {});
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
        EXPECT_EQ(findings[0].severity, c.severity);
        EXPECT_EQ(findings[0].detail, c.detail);
        EXPECT_EQ(texts(item(findings[0], "resource_kinds")), c.kinds);
        EXPECT_EQ(item(findings[0], "reference_count")->value,
                  EvidenceValue::integer(c.referenceCount));
    }
}

TEST(MixedContentCheck, WhatIsCollectedDependsOnThePageAndTheSwitches) {
    struct Case {
        std::string name;
        std::function<void(PageSnapshot&, AnalyzerConfiguration&)> setUp;
        std::vector<std::string> subjects;
    };
    auto everything = [](PageSnapshot& page) {
        page.resourceReferences =
            std::vector{reference("http://a.example/i.png", ResourceReference::Kind::image)};
        page.pageHygiene = PageHygieneFacts{.httpFrames = {frame("http://a.example/f")}};
        page.httpSubresources = std::vector{
            subresource("http://a.example/v.mp4", HTTPSubresource::Kind::video, "video", "src")};
    };
    const std::vector<Case> cases{
        {"all three sources, in URL order",
         [&](PageSnapshot& page, AnalyzerConfiguration&) { everything(page); },
         {"http://a.example/f", "http://a.example/i.png", "http://a.example/v.mp4"}},
        {"the switch off",
         [&](PageSnapshot& page, AnalyzerConfiguration& config) {
             everything(page);
             config.mixedContent = false;
         },
         {}},
        {"a page ending on http",
         [&](PageSnapshot& page, AnalyzerConfiguration&) {
             everything(page);
             page.finalURL = "http://a.example/page";
         },
         {}},
        {"frames need page hygiene",
         [&](PageSnapshot& page, AnalyzerConfiguration& config) {
             everything(page);
             config.pageHygiene = false;
         },
         {"http://a.example/i.png", "http://a.example/v.mp4"}},
        {"other subresources need their switch",
         [&](PageSnapshot& page, AnalyzerConfiguration& config) {
             everything(page);
             config.mixedContentSubresources = false;
         },
         {"http://a.example/f", "http://a.example/i.png"}},
        {"local, hostless and unparsable frames and subresources are left out",
         [&](PageSnapshot& page, AnalyzerConfiguration&) {
             page.pageHygiene = PageHygieneFacts{.httpFrames = {
                                                     frame("http://localhost:8080/f"),
                                                     frame("http://app.localhost/f"),
                                                     frame("http://127.0.0.2/f"),
                                                     frame("http://[::1]/f"),
                                                     frame("not a url"),
                                                     frame("http://b.example/f"),
                                                 }};
             page.httpSubresources = std::vector{
                 subresource("http://localhost/a.mp3", HTTPSubresource::Kind::audio, "audio",
                             "src"),
                 subresource("file:///a.mp3", HTTPSubresource::Kind::audio, "audio", "src"),
                 subresource("http://b.example/a.mp3", HTTPSubresource::Kind::audio, "audio",
                             "src"),
             };
         },
         {"http://b.example/a.mp3", "http://b.example/f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = securePage();
        AnalyzerConfiguration config;
        c.setUp(page, config);
        const auto findings = checkMixedContent(page, config);
        std::vector<std::string> subjects;
        for (const auto& finding : findings)
            subjects.push_back(finding.subject);
        EXPECT_EQ(subjects, c.subjects);
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    }
}

TEST(MixedContentCheck, FramesFollowThePagesUpgradePolicy) {
    struct Case {
        std::string name;
        std::optional<UpgradeInsecureRequests> policy;
        std::optional<bool> afterMetaPolicy;
        std::string handling;
        std::string reason;
        std::string_view sentence;
        std::optional<EvidenceItem> policyItem;
    };
    const auto metaItem = EvidenceItem::make(
        "upgrade_insecure_requests", "Where the upgrade-insecure-requests policy is",
        EvidenceRole::observed, EvidenceOrigin::rawHTML, EvidenceValue::text("meta"));
    const auto headerItem = EvidenceItem::make(
        "upgrade_insecure_requests", "Where the upgrade-insecure-requests policy is",
        EvidenceRole::observed, EvidenceOrigin::httpHeader, EvidenceValue::text("http_header"));
    const std::vector<Case> cases{
        {"no policy", std::nullopt, std::nullopt, "blocked", "blockable_type", blocked,
         std::nullopt},
        {"meta policy after the frame", UpgradeInsecureRequests::meta, false, "blocked",
         "blockable_type", blocked, metaItem},
        {"meta policy, position unknown", UpgradeInsecureRequests::meta, std::nullopt, "blocked",
         "blockable_type", blocked, metaItem},
        {"meta policy before the frame", UpgradeInsecureRequests::meta, true, "policy_upgrade",
         "upgrade_insecure_requests", policy, metaItem},
        {"header policy", UpgradeInsecureRequests::httpHeader, false, "policy_upgrade",
         "upgrade_insecure_requests", policy, headerItem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = securePage();
        page.upgradeInsecureRequests = c.policy;
        page.pageHygiene =
            PageHygieneFacts{.httpFrames = {frame("http://b.example/f", c.afterMetaPolicy)}};
        const auto findings = checkMixedContent(page, {});
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
        EXPECT_TRUE(findings[0].detail.ends_with("(<iframe src>). " + std::string(c.sentence)))
            << findings[0].detail;
        const auto* references = item(findings[0], "references");
        ASSERT_TRUE(references);
        const auto& records = std::get<EvidenceValue::Records>(references->value.storage).records;
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].at("handling"), EvidenceScalar::text(c.handling));
        EXPECT_EQ(records[0].at("handling_reason"), EvidenceScalar::text(c.reason));
        EXPECT_EQ(records[0].at("image_set"), EvidenceScalar::null());
        EXPECT_FALSE(records[0].contains("destination"));
        const auto* policyItem = item(findings[0], "upgrade_insecure_requests");
        EXPECT_EQ(policyItem ? std::optional(*policyItem) : std::nullopt, c.policyItem);
    }
}

TEST(MixedContentCheck, RenderedPagesTakeSourceAndOriginFromWhereReferencesWereSeen) {
    struct Case {
        std::string name;
        bool wasRendered;
        std::vector<std::optional<LinkSource>> sources;
        EvidenceSource source;
        EvidenceOrigin origin;
    };
    const std::vector<Case> cases{
        {"not rendered", false, {std::nullopt}, EvidenceSource::rawHTML, EvidenceOrigin::rawHTML},
        {"served HTML only",
         true,
         {LinkSource::raw, LinkSource::raw},
         EvidenceSource::rawHTML,
         EvidenceOrigin::rawHTML},
        {"rendered only",
         true,
         {LinkSource::rendered},
         EvidenceSource::renderedHTML,
         EvidenceOrigin::renderedHTML},
        {"served and rendered",
         true,
         {LinkSource::rendered, LinkSource::both},
         EvidenceSource::renderedHTML,
         EvidenceOrigin::rawVsRendered},
        {"unknown source",
         true,
         {std::nullopt},
         EvidenceSource::renderedHTML,
         EvidenceOrigin::rawVsRendered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = securePage();
        if (c.wasRendered)
            page = rendered(page);
        std::vector<ResourceReference> references;
        for (const auto& source : c.sources) {
            auto ref = reference("http://b.example/i.png", ResourceReference::Kind::image);
            ref.source = source;
            references.push_back(ref);
        }
        page.resourceReferences = references;
        page.truncated = std::vector{Truncation::resources};
        const auto findings = checkMixedContent(page, {});
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
        EXPECT_EQ(findings[0].source, c.source);
        for (const auto* key : {"resource_url", "resource_kinds", "references", "reference_count"})
            EXPECT_EQ(item(findings[0], key)->origin, c.origin) << key;
        EXPECT_EQ(*item(findings[0], "resource_list_capped"),
                  EvidenceItem::make(
                      "resource_list_capped",
                      "Some references of the page were left out (count or length limit)",
                      EvidenceRole::observed,
                      c.wasRendered ? EvidenceOrigin::rawVsRendered : EvidenceOrigin::rawHTML,
                      EvidenceValue::boolean(true)));
    }
}

TEST(MixedContentCheck, CappedMarkFollowsTheListsTheCheckReads) {
    PageSnapshot page = securePage();
    page.httpSubresources = std::vector{
        subresource("http://b.example/a.mp3", HTTPSubresource::Kind::audio, "audio", "src")};
    page.resourceReferences =
        std::vector{reference("http://b.example/i.png", ResourceReference::Kind::image)};
    page.truncated = std::vector{Truncation::httpSubresources};

    const auto on = checkMixedContent(page, {});
    ASSERT_EQ(on.size(), 2u);
    for (const auto& finding : on)
        EXPECT_TRUE(item(finding, "resource_list_capped"));

    AnalyzerConfiguration config;
    config.mixedContentSubresources = false;
    const auto off = checkMixedContent(page, config);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_FALSE(item(off[0], "resource_list_capped"));
}

TEST(MixedContentCheck, LongURLsAreCutInTheDetailOnlyAndRecordsStopAtFifty) {
    const std::string url = "http://b.example/" + std::string(250 - 17, 'x');
    ASSERT_EQ(url.size(), 250u);
    PageSnapshot page = securePage();
    std::vector<HTTPSubresource> subresources;
    for (int i = 0; i < 60; ++i) {
        auto preload = subresource(url, HTTPSubresource::Kind::preload, "link", "href");
        preload.destination = i % 2 == 0 ? "image" : "font";
        subresources.push_back(preload);
    }
    page.httpSubresources = subresources;
    const auto findings = checkMixedContent(page, {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    EXPECT_EQ(findings[0].subject, url);
    EXPECT_EQ(findings[0].detail, "This https page refers to the preloaded resource " +
                                      url.substr(0, 199) + "\u2026 over http:// (<link href>). " +
                                      std::string(blocked) + " " + std::string(upgraded));
    EXPECT_EQ(item(findings[0], "resource_url")->value, EvidenceValue::url(url));
    const auto* references = item(findings[0], "references");
    const auto& records = std::get<EvidenceValue::Records>(references->value.storage).records;
    EXPECT_EQ(records.size(), 50u);
    EXPECT_EQ(references->length, 60);
    EXPECT_EQ(references->truncated, true);
    EXPECT_EQ(records[0].at("destination"), EvidenceScalar::text("image"));
    EXPECT_EQ(item(findings[0], "reference_count")->value, EvidenceValue::integer(60));
}

} // namespace
} // namespace vantorel
