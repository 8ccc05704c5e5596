// The stored forms of the HTTP, redirect and resource facts, key by key.

#include <Tests/Support/StoredFormAssertions.h>
#include <VantorelCore/HTTPFacts/RateLimitRetries.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCore/HTTPFacts/ResponseSizeHeuristics.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::matchesStoredForm;
using testing::samplesOf;
using testing::StoredForm;
using enum testing::StoredType;

ResourceCheck fullCheck() {
    return ResourceCheck{
        .url = "https://example.com/a.css",
        .kinds = {ResourceReference::Kind::script, ResourceReference::Kind::stylesheet},
        .outcome = ResourceCheckOutcome::stoppedHopLimit,
        .statusCode = 301,
        .redirects = std::vector<RedirectHop>{{.url = "https://example.com/a.css",
                                               .statusCode = 301,
                                               .target = "https://example.com/b.css"}},
        .finalURL = "https://example.com/b.css",
        .redirectStop = RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 10},
        .mediaType = "text/css",
        .nosniff = false,
        .contentLength = 300,
        .contentEncoding = "gzip",
        .countedBytes = 0,
        .size = ResourceSize::declared,
        .rateLimitRetries = 1,
        .transportFailure = TransportFailure::tlsHandshake,
    };
}

std::vector<StoredForm> httpFactsForms() {
    const MarkupPositions::Element element{MarkupPositions::Kind::robotsMeta, 10, 40};
    return {
        {
            .record = "RateLimitRetries",
            .samples = samplesOf(
                RateLimitRetries{.attempts = {{.retryAfter = "2", .waitedSeconds = 2.0}},
                                 .stoppedBecause = RateLimitRetries::StopReason::retryAfterTooLong},
                RateLimitRetries{}),
            .always = {{"attempts", array}},
            .ifPresent = {{"stoppedBecause", text}},
            .rawValues = {"/stoppedBecause"},
        },
        {
            .record = "RateLimitRetries.Attempt",
            .samples =
                samplesOf(RateLimitRetries::Attempt{.retryAfter = "120", .waitedSeconds = 1.5},
                          RateLimitRetries::Attempt{.waitedSeconds = 0.5}),
            .always = {{"waitedSeconds", number}},
            .ifPresent = {{"retryAfter", text}},
        },
        {
            .record = "RedirectStop",
            .samples = samplesOf(RedirectStop{.reason = RedirectStop::Reason::invalidLocation,
                                              .limit = 5,
                                              .location = "http://[bad"},
                                 RedirectStop{.reason = RedirectStop::Reason::loop}),
            .always = {{"reason", text}},
            .ifPresent = {{"limit", integer}, {"location", text}},
            .rawValues = {"/reason"},
        },
        {
            .record = "ResponseFacts",
            .samples = samplesOf(
                ResponseFacts(2048, 5'242'880, true, true,
                              HeaderByteCount(300, HeaderByteCount::Measurement::measured),
                              "gzip, deflate", "br", BodyDecoding::unverified,
                              MarkupPositions::located({element}), 1024),
                ResponseFacts(0, 5'242'880, false, false, std::nullopt, std::nullopt, std::nullopt,
                              BodyDecoding::identity, std::nullopt, std::nullopt)),
            .always = {{"bodyBytes", integer},
                       {"bodyReadLimit", integer},
                       {"bodyTruncated", boolean},
                       {"bodyRead", boolean},
                       {"decoding", text}},
            .ifPresent = {{"headerBytes", object},
                          {"acceptEncoding", text},
                          {"contentEncoding", text},
                          {"markup", object},
                          {"contentLength", integer}},
            .rawValues = {"/decoding"},
        },
        {
            .record = "HeaderByteCount",
            .samples = samplesOf(HeaderByteCount(512, HeaderByteCount::Measurement::estimated),
                                 HeaderByteCount(0, HeaderByteCount::Measurement::measured)),
            .always = {{"bytes", integer}, {"measurement", text}},
            .rawValues = {"/measurement"},
        },
        {
            .record = "ResponseSizeHeuristics",
            .samples = samplesOf(ResponseSizeHeuristics(250), ResponseSizeHeuristics{}),
            .always = {{"largeHTMLKilobytes", integer}},
        },
        {
            .record = "MarkupPositions",
            .samples =
                samplesOf(MarkupPositions::located({element}), MarkupPositions::unavailable()),
            .always = {{"status", text}, {"elements", array}, {"capped", boolean}},
            .rawValues = {"/status"},
        },
        {
            .record = "MarkupPositions.Element",
            .samples = samplesOf(element, MarkupPositions::Element{}),
            .always = {{"kind", text}, {"start", integer}, {"end", integer}},
            .rawValues = {"/kind"},
        },
        {
            .record = "ResourceCheckLimits",
            .samples = samplesOf(ResourceCheckLimits{.enabled = false, .idleTimeout = 2.5},
                                 ResourceCheckLimits{}),
            .always = {{"enabled", boolean},
                       {"maxRequests", integer},
                       {"maxCandidatesPerPage", integer},
                       {"maxBodyBytesPerResource", integer},
                       {"maxCountedBytes", integer},
                       {"maxRedirects", integer},
                       {"idleTimeout", number},
                       {"requestDeadline", number},
                       {"phaseTimeLimit", number},
                       {"concurrency", integer},
                       {"originFailureLimit", integer}},
        },
        {
            .record = "ResourceCheck",
            .samples = samplesOf(fullCheck(),
                                 ResourceCheck{.url = "https://example.com/i.png",
                                               .kinds = {},
                                               .outcome = ResourceCheckOutcome::skippedCancelled,
                                               .size = ResourceSize::notRequested}),
            .always = {{"url", text}, {"kinds", array}, {"outcome", text}, {"size", text}},
            .ifPresent = {{"statusCode", integer},
                          {"redirects", array},
                          {"finalURL", text},
                          {"redirectStop", object},
                          {"mediaType", text},
                          {"nosniff", boolean},
                          {"contentLength", integer},
                          {"contentEncoding", text},
                          {"countedBytes", integer},
                          {"rateLimitRetries", integer},
                          {"transportFailure", text}},
            .rawValues = {"/kinds/1", "/outcome", "/size", "/transportFailure"},
        },
        {
            .record = "ResourceCheckReport",
            .samples =
                samplesOf(ResourceCheckReport{.requestsUsed = 4,
                                              .countedBytes = 900,
                                              .referencesFound = 6,
                                              .eligibleCount = 5,
                                              .outcomeCounts = {{"ok", 4}, {"future_kind", 1}},
                                              .inventoryCapped = true,
                                              .complete = false,
                                              .results = {fullCheck()},
                                              .skippedRecordsOmitted = 2},
                          ResourceCheckReport{}),
            .always = {{"limits", object},
                       {"requestsUsed", integer},
                       {"countedBytes", integer},
                       {"referencesFound", integer},
                       {"eligibleCount", integer},
                       {"outcomeCounts", object},
                       {"inventoryCapped", boolean},
                       {"complete", boolean},
                       {"results", array},
                       {"skippedRecordsOmitted", integer}},
        },
        {
            .record = "ResourceReference",
            .samples = samplesOf(ResourceReference{.url = "http://example.com/i.png",
                                                   .kind = ResourceReference::Kind::image,
                                                   .element = "source",
                                                   .attribute = "srcset",
                                                   .imageSet = true,
                                                   .crossOrigin = false,
                                                   .source = LinkSource::rendered,
                                                   .afterMetaPolicy = true},
                                 ResourceReference{.url = "http://example.com/a.js",
                                                   .kind = ResourceReference::Kind::script,
                                                   .element = "script",
                                                   .attribute = "src"}),
            .always = {{"url", text}, {"kind", text}, {"element", text}, {"attribute", text}},
            .ifPresent = {{"imageSet", boolean},
                          {"crossOrigin", boolean},
                          {"source", text},
                          {"afterMetaPolicy", boolean}},
            .rawValues = {"/kind", "/source"},
        },
    };
}

TEST(HTTPFactsStoredForms, KeysAreWrittenAndReadAsTheirFormsSay) {
    for (const auto& form : httpFactsForms())
        EXPECT_TRUE(matchesStoredForm(form)) << form.record;
}

} // namespace
} // namespace vantorel
