/*
 * Pins the JSON that HTTPStatusExport builds for one page and the totals that HTTPStatusSummary
 * builds from pairs of status code and count. The page tests start from testing::htmlPage with a
 * chosen status code, set the recorded retry or failure fields, and read the result through make()
 * and toJSON(). Status code 0 stands for a page without a response and switches on the transport
 * failure value. The last test needs no page and checks sums, empty input and overflow.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelStore/Export/HTTPStatusExport.h>
#include <VantorelStore/Export/HTTPStatusSummary.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;

// Codes with a class of their own (404, 410, 429, 503) sit beside codes that fall back to a
// broader one: 418 becomes client_error and 999 becomes other. The description ends after the
// number for 200 and 999, where no reason phrase is added.
TEST(HTTPStatusExport, ClassDescriptionAndReasonByStatusCode) {
    struct Case {
        std::int64_t statusCode;
        const char* statusClass;
        const char* description;
        // Json rather than a string, so a row can expect either a text or null in the same column.
        Json reason;
    };
    for (const Case& c : {
             Case{200, "success", "HTTP 200", nullptr},
             Case{301, "redirect", "HTTP 301 Moved Permanently", "Redirect error"},
             Case{404, "not_found", "HTTP 404 Not Found", "Not found (404)"},
             Case{410, "gone", "HTTP 410 Gone", nullptr},
             Case{418, "client_error", "HTTP 418 I'm a teapot",
                  "URL blocked due to other 4xx issue"},
             Case{429, "rate_limited", "HTTP 429 Too Many Requests", nullptr},
             Case{503, "service_unavailable", "HTTP 503 Service Unavailable", "Server error (5xx)"},
             Case{999, "other", "HTTP 999", nullptr},
         }) {
        SCOPED_TRACE(c.statusCode);
        // The four retry and transport keys must be present as null when nothing was recorded. The
        // comparison covers the whole object, so a new key in the export fails every row until it
        // is added here.
        Json expected = jsonOf(R"({"retry_after": null, "retry_after_valid": null,
                                   "transport_failure": null, "rate_limit_retries": null})");
        expected["status_code"] = c.statusCode;
        expected["status_class"] = c.statusClass;
        expected["description"] = c.description;
        expected["search_console_reason"] = c.reason;
        EXPECT_EQ(
            HTTPStatusExport::make(testing::htmlPage("https://a.example/", c.statusCode)).toJSON(),
            expected);
    }
}

// Accepted are whole seconds, with blanks around them allowed, and the three HTTP date forms.
// Words, an empty value and a fraction such as 1.5 are marked invalid, yet the text is exported
// unchanged: " 0 " keeps its blanks.
TEST(HTTPStatusExport, RetryAfterIsCheckedButKeptAsRecorded) {
    struct Case {
        const char* value;
        bool valid;
    };
    for (const Case& c : {
             Case{"120", true},
             Case{" 0 ", true},
             Case{"Sun, 06 Nov 1994 08:49:37 GMT", true},
             Case{"Sunday, 06-Nov-94 08:49:37 GMT", true},
             Case{"Sun Nov  6 08:49:37 1994", true},
             Case{"soon", false},
             Case{"", false},
             Case{"1.5", false},
         }) {
        SCOPED_TRACE(c.value);
        PageSnapshot page = testing::htmlPage("https://a.example/", 503);
        // Assigning "" still gives a present value, so the empty row expects false for
        // retry_after_valid, not the null of a page without the header.
        page.retryAfter = c.value;
        const Json json = HTTPStatusExport::make(page).toJSON();
        EXPECT_EQ(json["retry_after"], c.value);
        EXPECT_EQ(json["retry_after_valid"], c.valid);
    }
}

// A recorded kind wins over the error text: "whatever" does not turn dns into other. Without a
// recorded kind the text decides, and text that is unknown or missing gives other. With a real
// status such as 404 the result is null even though dns was recorded.
TEST(HTTPStatusExport, TransportFailureOnlyWithoutResponse) {
    struct Case {
        const char* name;
        std::int64_t statusCode;
        std::optional<TransportFailure> recorded;
        std::optional<std::string> fetchError;
        Json expected;
    };
    for (const Case& c : {
             Case{"recorded kind", 0, TransportFailure::dns, "whatever", "dns"},
             Case{"kind from the fetch error", 0, std::nullopt, "Host not found (DNS).", "dns"},
             Case{"timeout prefix", 0, std::nullopt, "Timed out after 30 s", "timeout"},
             Case{"unknown fetch error", 0, std::nullopt, "Something odd", "other"},
             Case{"no fetch error", 0, std::nullopt, std::nullopt, "other"},
             Case{"a response", 404, TransportFailure::dns, std::nullopt, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = testing::htmlPage("https://a.example/", c.statusCode);
        page.transportFailure = c.recorded;
        page.fetchError = c.fetchError;
        const Json json = HTTPStatusExport::make(page).toJSON();
        EXPECT_EQ(json["transport_failure"], c.expected);
        // Code 0 gets its own class and a description without the HTTP prefix, so it never reads
        // as "HTTP 0".
        if (c.statusCode == 0) {
            EXPECT_EQ(json["status_class"], "no_response");
            EXPECT_EQ(json["description"], "no response");
        }
    }
}

// Inside rate_limit_retries an absent value drops its key, unlike the top level of the export,
// where absent values are written as null.
TEST(HTTPStatusExport, RetriesLeaveAbsentKeysOut) {
    PageSnapshot page = testing::htmlPage("https://a.example/", 429);
    page.rateLimitRetries = RateLimitRetries{.attempts = {{"2", 2.0}, {std::nullopt, 4.5}}};
    EXPECT_EQ(HTTPStatusExport::make(page).toJSON()["rate_limit_retries"],
              jsonOf(R"({"attempts": [{"retry_after": "2", "waited_seconds": 2.0},
                                      {"waited_seconds": 4.5}]})"));

    // This replaces the whole record, so the two earlier attempts are gone. The attempts list
    // stays as an empty array, and stopped_because appears now that a reason is set.
    page.rateLimitRetries = RateLimitRetries{
        .attempts = {}, .stoppedBecause = RateLimitRetries::StopReason::retryAfterTooLong};
    EXPECT_EQ(HTTPStatusExport::make(page).toJSON()["rate_limit_retries"],
              jsonOf(R"({"attempts": [], "stopped_because": "retry_after_too_long"})"));
}

TEST(HTTPStatusSummary, CountsByClassAndCode) {
    // Codes 200 and 204 share a class, so success is 5 + 1 = 6, while status_codes keeps them
    // apart. Code 0 is counted too, as no_response, and the codes become string keys because JSON
    // object keys are strings.
    EXPECT_EQ(HTTPStatusSummary::make({{200, 5}, {204, 1}, {301, 2}, {0, 1}}).toJSON(),
              jsonOf(R"({"classes": {"success": 6, "redirect": 2, "no_response": 1},
                         "status_codes": {"200": 5, "204": 1, "301": 2, "0": 1}})"));
    EXPECT_EQ(HTTPStatusSummary::make({}).toJSON(),
              jsonOf(R"({"classes": {}, "status_codes": {}})"));
    // Stored counts are outside input: a class total saturates.
    const auto summary =
        HTTPStatusSummary::make({{500, std::numeric_limits<std::int64_t>::max()}, {502, 7}});
    // Both codes belong to server_error, so a plain sum would be the maximum plus 7, which
    // overflows a signed integer and is undefined behaviour in C++.
    EXPECT_EQ(summary.classes.at("server_error"), std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace vantorel
