#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(HTTPStatus, ClassLabelAndTextOfEachCode) {
    struct Case {
        std::int64_t code;
        HTTPStatusClass statusClass;
        std::optional<std::string_view> label;
        std::string_view text;
    };
    const Case cases[] = {
        {0, HTTPStatusClass::noResponse, std::nullopt, "no response"},
        {-1, HTTPStatusClass::other, std::nullopt, "HTTP -1"},
        {100, HTTPStatusClass::other, std::nullopt, "HTTP 100"},
        {199, HTTPStatusClass::other, std::nullopt, "HTTP 199"},
        {200, HTTPStatusClass::success, std::nullopt, "HTTP 200"},
        {299, HTTPStatusClass::success, std::nullopt, "HTTP 299"},
        {300, HTTPStatusClass::redirect, "Redirect error", "HTTP 300 Multiple Choices"},
        {301, HTTPStatusClass::redirect, "Redirect error", "HTTP 301 Moved Permanently"},
        {306, HTTPStatusClass::redirect, "Redirect error", "HTTP 306"},
        {308, HTTPStatusClass::redirect, "Redirect error", "HTTP 308 Permanent Redirect"},
        {400, HTTPStatusClass::clientError, "URL blocked due to other 4xx issue",
         "HTTP 400 Bad Request"},
        {401, HTTPStatusClass::unauthorized, "Blocked due to unauthorized request (401)",
         "HTTP 401 Unauthorized"},
        {402, HTTPStatusClass::clientError, "URL blocked due to other 4xx issue",
         "HTTP 402 Payment Required"},
        {403, HTTPStatusClass::forbidden, "Blocked due to access forbidden (403)",
         "HTTP 403 Forbidden"},
        {404, HTTPStatusClass::notFound, "Not found (404)", "HTTP 404 Not Found"},
        {407, HTTPStatusClass::clientError, "URL blocked due to other 4xx issue", "HTTP 407"},
        {410, HTTPStatusClass::gone, std::nullopt, "HTTP 410 Gone"},
        {418, HTTPStatusClass::clientError, "URL blocked due to other 4xx issue",
         "HTTP 418 I'm a teapot"},
        {429, HTTPStatusClass::rateLimited, std::nullopt, "HTTP 429 Too Many Requests"},
        {451, HTTPStatusClass::clientError, "URL blocked due to other 4xx issue",
         "HTTP 451 Unavailable For Legal Reasons"},
        {499, HTTPStatusClass::clientError, "URL blocked due to other 4xx issue", "HTTP 499"},
        {500, HTTPStatusClass::serverError, "Server error (5xx)", "HTTP 500 Internal Server Error"},
        {503, HTTPStatusClass::serviceUnavailable, "Server error (5xx)",
         "HTTP 503 Service Unavailable"},
        {505, HTTPStatusClass::serverError, "Server error (5xx)",
         "HTTP 505 HTTP Version Not Supported"},
        {510, HTTPStatusClass::serverError, "Server error (5xx)", "HTTP 510"},
        {511, HTTPStatusClass::serverError, "Server error (5xx)",
         "HTTP 511 Network Authentication Required"},
        {599, HTTPStatusClass::serverError, "Server error (5xx)", "HTTP 599"},
        {600, HTTPStatusClass::other, std::nullopt, "HTTP 600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(httpStatusClass(c.code), c.statusClass);
        EXPECT_EQ(searchConsoleLabel(httpStatusClass(c.code)), c.label);
        EXPECT_EQ(httpStatusText(c.code), c.text);
    }
}

TEST(HTTPStatus, ReasonPhraseTableHoldsExactlyItsCodes) {
    int withPhrase = 0;
    for (std::int64_t code = 100; code < 600; ++code)
        withPhrase += reasonPhrase(code).has_value() ? 1 : 0;
    EXPECT_EQ(withPhrase, 39);
    for (const std::int64_t code : {200, 305, 306, 407, 413, 416, 417, 423, 424, 506, 510})
        EXPECT_FALSE(reasonPhrase(code)) << code;
}

TEST(HTTPStatus, PageSummary) {
    struct Case {
        std::int64_t code;
        std::optional<std::string> fetchError;
        std::optional<TransportFailure> failure;
        std::string expected;
    };
    const Case cases[] = {
        {404, std::nullopt, std::nullopt, "404 Not Found \u00B7 Search Console: Not found (404)"},
        {505, std::nullopt, std::nullopt,
         "505 HTTP Version Not Supported \u00B7 Search Console: Server error (5xx)"},
        {301, std::nullopt, std::nullopt,
         "301 Moved Permanently \u00B7 Search Console: Redirect error"},
        {200, "ignored", TransportFailure::dns, "200"},
        {0, std::nullopt, std::nullopt, "No HTTP response."},
        {0, std::nullopt, TransportFailure::dns, "Host not found (DNS)."},
        {0, std::nullopt, TransportFailure::other, "No HTTP response."},
        {0, "Redirect loop at https://a.example/", TransportFailure::timeout,
         "Redirect loop at https://a.example/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(pageStatusSummary(c.code, c.fetchError, c.failure), c.expected);
    }
}

} // namespace
} // namespace vantorel
