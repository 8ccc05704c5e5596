// The stored forms of the page record and the records nested in it, key by
// key: what is always written, what only when present, and in which JSON type.

#include <Tests/Support/StoredFormAssertions.h>
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/URLHygieneHeuristics.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::matchesStoredForm;
using testing::samplesOf;
using testing::StoredForm;
using enum testing::StoredType;

// Builds the table that the test below walks, one entry per record type. An entry names the
// record, supplies sample values, and lists the JSON keys under always or ifPresent with the type
// each is stored as. A record without ifPresent has no optional keys. The rawValues entries are
// JSON pointers into a sample, and they lead to strings that stand for enumerators, such as
// /source on a link; /truncated/1 therefore needs a sample with at least two truncations.
std::vector<StoredForm> pageRecordForms() {
    // One complete snapshot supplies the full samples for the nested records too, through raw,
    // pageTypeFacts, socialTags and the first image, link and alternate. Those optionals are
    // dereferenced without a check and the lists read with at(), so emptying one of them in the
    // fixture breaks this function before a form is compared. The snapshot is local while the
    // forms are returned, so samples must not refer back to it.
    const PageSnapshot complete = testing_fixtures::completeSnapshot();
    // Where a record has optional keys, the first sample sets them all and the second sets none,
    // so both the written and the left-out case are covered. That is why SocialTag uses at(1): the
    // tag at index 0 has no contentLength. The same key can differ between records: textLength is
    // optional on PageSnapshot but required in RawHTML. PageTypeFacts stores snake_case keys such
    // as json_ld_types, unlike the camelCase of the page around it.
    return {
        {
            .record = "PageSnapshot",
            .samples = samplesOf(complete, testing_fixtures::minimalSnapshot()),
            .always = {{"url", text},
                       {"finalURL", text},
                       {"statusCode", integer},
                       {"redirects", array},
                       {"robotsHeaders", array},
                       {"robotsMeta", array},
                       {"canonicalHrefs", array},
                       {"openGraph", object},
                       {"headings", array},
                       {"images", array},
                       {"links", array},
                       {"hreflang", array},
                       {"jsonLD", array}},
            .ifPresent = {{"fetchError", text},
                          {"contentType", text},
                          {"title", text},
                          {"metaDescription", text},
                          {"truncated", array},
                          {"renderError", text},
                          {"raw", object},
                          {"textLength", integer},
                          {"renderedURL", text},
                          {"emailProtection", object},
                          {"canonicalLinks", array},
                          {"canonicalHeaders", array},
                          {"contentHash", text},
                          {"renderResources", array},
                          {"robotsMetaTags", array},
                          {"contentSignalHeader", object},
                          {"transportFailure", text},
                          {"retryAfter", text},
                          {"rateLimitRetries", object},
                          {"redirectStop", object},
                          {"metaRefresh", object},
                          {"documentFacts", object},
                          {"socialTags", array},
                          {"wordCount", object},
                          {"responseFacts", object},
                          {"resourceReferences", array},
                          {"upgradeInsecureRequests", text},
                          {"pageTypeFacts", object},
                          {"navigationElements", array},
                          {"pageHygiene", object},
                          {"httpSubresources", array}},
            .rawValues = {"/truncated/1", "/transportFailure", "/upgradeInsecureRequests"},
        },
        {
            .record = "PageSnapshot.RawHTML",
            .samples = samplesOf(*complete.raw, PageSnapshot::RawHTML{.linkCount = 2}),
            .always = {{"robotsMeta", array},
                       {"canonicalHrefs", array},
                       {"headings", array},
                       {"hreflang", array},
                       {"jsonLD", array},
                       {"linkCount", integer},
                       {"textLength", integer}},
            .ifPresent = {{"title", text},
                          {"metaDescription", text},
                          {"emailProtection", object},
                          {"canonicalLinks", array},
                          {"robotsMetaTags", array},
                          {"metaRefresh", object},
                          {"documentFacts", object},
                          {"socialTags", array},
                          {"wordCount", object}},
        },
        {
            .record = "PageSnapshot.RedirectHop",
            .samples = samplesOf(RedirectHop{.url = "https://example.com/a",
                                             .statusCode = 301,
                                             .target = std::string(8192, 'x'),
                                             .targetLength = 9000},
                                 RedirectHop{.url = "https://example.com/a", .statusCode = 302}),
            .always = {{"url", text}, {"statusCode", integer}},
            .ifPresent = {{"target", text}, {"targetLength", integer}},
        },
        {
            .record = "PageSnapshot.Heading",
            .samples = samplesOf(PageSnapshot::Heading{.level = 2, .text = "Why?"},
                                 PageSnapshot::Heading{.level = 1}),
            .always = {{"level", integer}, {"text", text}},
        },
        {
            .record = "PageSnapshot.Image",
            .samples = samplesOf(complete.images.at(0), PageSnapshot::Image{.src = "/i.png"}),
            .always = {{"src", text}},
            .ifPresent = {{"alt", text}, {"markup", object}},
        },
        {
            .record = "PageSnapshot.Link",
            .samples = samplesOf(complete.links.at(0), PageSnapshot::Link{.href = "/b"}),
            .always = {{"href", text}, {"nofollow", boolean}},
            .ifPresent = {{"source", text}, {"anchorText", text}, {"rel", text}, {"title", text}},
            .rawValues = {"/source"},
        },
        {
            .record = "PageSnapshot.HreflangAlternate",
            .samples = samplesOf(complete.hreflang.at(0),
                                 HreflangAlternate{.lang = "de", .href = "https://example.com/de"}),
            .always = {{"lang", text}, {"href", text}},
            .ifPresent = {{"writtenHref", text}, {"source", text}},
            .rawValues = {"/source"},
        },
        {
            .record = "RenderResource",
            .samples =
                samplesOf(RenderResource{"https://example.com/a.js", RenderResource::Kind::script},
                          RenderResource{"https://example.com/", RenderResource::Kind::other}),
            .always = {{"url", text}, {"kind", text}},
            .rawValues = {"/kind"},
        },
        {
            .record = "WordCount",
            .samples = samplesOf(WordCount{42, 3, 1}, WordCount{}),
            .always = {{"words", integer}, {"ideographs", integer}, {"unsegmentedRuns", integer}},
        },
        {
            .record = "PageTypeFacts",
            .samples = samplesOf(*complete.pageTypeFacts, PageTypeFacts{}),
            .always = {{"microdata_types", array},
                       {"rdfa_types", array},
                       {"types_capped", boolean},
                       {"price_meta", boolean},
                       {"add_to_cart_forms", integer},
                       {"article_published_meta", boolean},
                       {"article_elements", integer},
                       {"article_time", boolean},
                       {"byline", boolean},
                       {"question_elements", integer}},
            .ifPresent = {{"json_ld_types", array},
                          {"json_ld_capped", boolean},
                          {"visibility", object}},
        },
        {
            .record = "SocialTag",
            .samples = samplesOf(
                complete.socialTags->at(1),
                SocialTag{.property = "og:title", .attribute = SocialTag::Attribute::property}),
            .always = {{"property", text}, {"attribute", text}},
            .ifPresent = {{"content", text}, {"contentLength", integer}},
            .rawValues = {"/attribute"},
        },
        {
            .record = "URLHygieneHeuristics",
            .samples =
                samplesOf(URLHygieneHeuristics{.maxQueryParameters = 7}, URLHygieneHeuristics{}),
            .always = {{"maxQueryParameters", integer}},
        },
    };
}

// Covers the page record and its nested records in one test, so a key that is renamed, or moves
// between required and optional, has to be changed in the table as well. The table for
// PageSnapshot holds 13 required and 31 optional keys, which is the total of 44 that the JSON
// tests expect of the complete snapshot; the two have to be kept in step.
TEST(PageRecordStoredForms, KeysAreWrittenAndReadAsTheirFormsSay) {
    // EXPECT_TRUE does not stop the loop, so a mismatch in one record still lets the later ones be
    // checked. The record name is streamed because the loop is a single assertion and the line
    // number alone would not tell which form failed.
    for (const auto& form : pageRecordForms())
        EXPECT_TRUE(matchesStoredForm(form)) << form.record;
}

} // namespace
} // namespace vantorel
