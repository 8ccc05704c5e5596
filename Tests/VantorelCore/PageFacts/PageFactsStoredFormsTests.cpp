// The stored forms of the page facts kept in the page record and the crawl
// facts, key by key.

#include <Tests/Support/StoredFormAssertions.h>
#include <VantorelCore/PageFacts/CanonicalLink.h>
#include <VantorelCore/PageFacts/DocumentFacts.h>
#include <VantorelCore/PageFacts/EmailProtectionMarkup.h>
#include <VantorelCore/PageFacts/HTTPSCheck.h>
#include <VantorelCore/PageFacts/HTTPSubresource.h>
#include <VantorelCore/PageFacts/ImageMarkup.h>
#include <VantorelCore/PageFacts/MetaRefresh.h>
#include <VantorelCore/PageFacts/NavigationElement.h>
#include <VantorelCore/PageFacts/PageHygieneFacts.h>
#include <VantorelCore/PageFacts/RobotsDirective.h>
#include <VantorelCore/PageFacts/RobotsMetaTag.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::matchesStoredForm;
using testing::samplesOf;
using testing::StoredForm;
using enum testing::StoredType;

std::vector<StoredForm> pageFactsForms() {
    const RelPaginationLink pagination{.rel = "next",
                                       .href = "https://example.com/?page=2",
                                       .place = RelPaginationLink::Place::httpLinkHeader};
    const LoadMoreControl control{.element = "button",
                                  .text = "Load more",
                                  .phrase = "load more",
                                  .source = LinkSource::rendered};
    const FrameReference frame{.url = "http://example.com/frame",
                               .element = "iframe",
                               .source = LinkSource::both,
                               .afterMetaPolicy = true};
    return {
        {
            .record = "RobotsMetaTag",
            .samples =
                samplesOf(RobotsMetaTag{.name = "googlebot", .content = "noindex", .inBody = true},
                          RobotsMetaTag{.name = "robots"}),
            .always = {{"name", text}, {"content", text}, {"inBody", boolean}},
        },
        {
            .record = "RobotsDirective",
            .samples = samplesOf(RobotsDirective{.name = "max-snippet", .value = "50"},
                                 RobotsDirective{.name = "noindex"}),
            .always = {{"name", text}},
            .ifPresent = {{"value", text}},
        },
        {
            .record = "CanonicalLink",
            .samples =
                samplesOf(CanonicalLink{.href = "/en",
                                        .inBody = true,
                                        .ignoredAttributes = {"hreflang"},
                                        .ignoredAttributeValues =
                                            std::map<std::string, std::string>{{"hreflang", "en"}}},
                          CanonicalLink{.href = "/a"}),
            .always = {{"href", text}, {"inBody", boolean}, {"ignoredAttributes", array}},
            .ifPresent = {{"ignoredAttributeValues", object}},
        },
        {
            .record = "DocumentFacts",
            .samples = samplesOf(DocumentFacts{.titleCount = 2,
                                               .titles = {"A", "B"},
                                               .metaDescriptionCount = 1,
                                               .metaDescriptions = {""},
                                               .htmlLang = "en",
                                               .viewportCount = 1,
                                               .viewport = "width=device-width",
                                               .emptyH1Count = 1},
                                 DocumentFacts{}),
            .always = {{"titleCount", integer},
                       {"titles", array},
                       {"metaDescriptionCount", integer},
                       {"metaDescriptions", array},
                       {"viewportCount", integer},
                       {"emptyH1Count", integer}},
            .ifPresent = {{"htmlLang", text}, {"viewport", text}},
        },
        {
            .record = "EmailProtectionMarkup",
            .samples = samplesOf(EmailProtectionMarkup{.protectedLinks = 1,
                                                       .encodedElements = 2,
                                                       .decodeScript = true},
                                 EmailProtectionMarkup{}),
            .always = {{"protectedLinks", integer},
                       {"encodedElements", integer},
                       {"decodeScript", boolean}},
        },
        {
            .record = "MetaRefresh",
            .samples = samplesOf(MetaRefresh{.delay = 5,
                                             .target = "https://example.com/b",
                                             .content = "5; url=/b",
                                             .inHead = true},
                                 MetaRefresh{.content = "0"}),
            .always = {{"delay", integer}, {"content", text}, {"inHead", boolean}},
            .ifPresent = {{"target", text}},
        },
        {
            .record = "HTTPSubresource",
            .samples = samplesOf(HTTPSubresource{.url = "http://example.com/i.png",
                                                 .kind = HTTPSubresource::Kind::preload,
                                                 .element = "link",
                                                 .attribute = "href",
                                                 .destination = "image",
                                                 .crossOrigin = false,
                                                 .source = LinkSource::raw,
                                                 .afterMetaPolicy = true},
                                 HTTPSubresource{.url = "http://example.com/f.woff",
                                                 .kind = HTTPSubresource::Kind::font,
                                                 .element = "style",
                                                 .attribute = "font-face"}),
            .always = {{"url", text}, {"kind", text}, {"element", text}, {"attribute", text}},
            .ifPresent = {{"destination", text},
                          {"crossOrigin", boolean},
                          {"source", text},
                          {"afterMetaPolicy", boolean}},
            .rawValues = {"/kind", "/source"},
        },
        {
            .record = "NavigationElement",
            .samples =
                samplesOf(NavigationElement{.kind = NavigationElement::Kind::hashRoute,
                                            .element = "a",
                                            .attribute = "href",
                                            .value = "#/shop",
                                            .valueLength = 400,
                                            .target = "https://example.com/",
                                            .route = "#/shop",
                                            .text = "Shop",
                                            .source = LinkSource::both},
                          NavigationElement{.kind = NavigationElement::Kind::scriptNavigation,
                                            .element = "button",
                                            .attribute = "onclick",
                                            .value = "location='/a'",
                                            .target = "https://example.com/a"}),
            .always = {{"kind", text},
                       {"element", text},
                       {"attribute", text},
                       {"value", text},
                       {"target", text}},
            .ifPresent =
                {{"valueLength", integer}, {"route", text}, {"text", text}, {"source", text}},
            .rawValues = {"/kind", "/source"},
        },
        {
            .record = "ImageMarkup",
            .samples = samplesOf(ImageMarkup{.hasSrc = true,
                                             .hasSrcset = true,
                                             .placeholderAttribute = "data-src",
                                             .placeholderValue = "/real.png",
                                             .loading = "lazy",
                                             .width = "1",
                                             .height = "1px",
                                             .inert = true},
                                 ImageMarkup{}),
            .always = {{"hasSrc", boolean}, {"hasSrcset", boolean}},
            .ifPresent = {{"placeholderAttribute", text},
                          {"placeholderValue", text},
                          {"loading", text},
                          {"width", text},
                          {"height", text},
                          {"inert", boolean}},
        },
        {
            .record = "RelPaginationLink",
            .samples = samplesOf(pagination, pagination),
            .always = {{"rel", text}, {"href", text}, {"place", text}},
            .rawValues = {"/place"},
        },
        {
            .record = "LoadMoreControl",
            .samples = samplesOf(
                control,
                LoadMoreControl{.element = "a", .text = "More posts", .phrase = "more posts"}),
            .always = {{"element", text}, {"text", text}, {"phrase", text}},
            .ifPresent = {{"source", text}},
            .rawValues = {"/source"},
        },
        {
            .record = "FrameReference",
            .samples =
                samplesOf(frame, FrameReference{.url = "http://example.com/", .element = "frame"}),
            .always = {{"url", text}, {"element", text}},
            .ifPresent = {{"source", text}, {"afterMetaPolicy", boolean}},
            .rawValues = {"/source"},
        },
        {
            .record = "PageHygieneFacts",
            .samples = samplesOf(PageHygieneFacts{.relPagination = {pagination},
                                                  .loadMoreControls = {control},
                                                  .httpFrames = {frame}},
                                 PageHygieneFacts{}),
            .always = {{"relPagination", array},
                       {"loadMoreControls", array},
                       {"httpFrames", array}},
        },
        {
            .record = "HTTPSCheck",
            .samples = samplesOf(HTTPSCheck{.httpURL = "http://example.com/",
                                            .httpsURL = "https://example.com/",
                                            .outcome = HTTPSCheck::Outcome::noResponse,
                                            .statusCode = 0,
                                            .finalURL = "https://example.com/",
                                            .transportFailure = "timeout"},
                                 HTTPSCheck{.httpURL = "http://example.com/",
                                            .httpsURL = "https://example.com/",
                                            .outcome = HTTPSCheck::Outcome::blockedByRobotsTxt}),
            .always =
                {{"httpURL", text}, {"httpsURL", text}, {"outcome", text}, {"statusCode", integer}},
            .ifPresent = {{"finalURL", text}, {"transportFailure", text}},
            .rawValues = {"/outcome"},
        },
    };
}

TEST(PageFactsStoredForms, KeysAreWrittenAndReadAsTheirFormsSay) {
    for (const auto& form : pageFactsForms())
        EXPECT_TRUE(matchesStoredForm(form)) << form.record;
}

} // namespace
} // namespace vantorel
