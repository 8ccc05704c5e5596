#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelCrawler/Transport/HTTPTransport.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

URL url(std::string_view text) {
    return *URL::parse(text);
}

HTTPResponse responseWith(const HeaderFields& fields, std::int64_t status = 200) {
    return HTTPResponse{.url = url("https://example.org/"),
                        .statusCode = status,
                        .headers = HTTPResponse::headerTable(fields)};
}

TEST(HTTPResponse, LowerCasesNamesAndJoinsRepeats) {
    const auto response = responseWith({{"Link", "<a>; rel=next"},
                                        {"link", "<b>; rel=prev"},
                                        {"Content-Type", "text/html"},
                                        {"LINK", "<c>"}});
    EXPECT_EQ(response.headers, (HeaderTable{{"content-type", "text/html"},
                                             {"link", "<a>; rel=next, <b>; rel=prev, <c>"}}));
    EXPECT_EQ(response.header("Content-TYPE"), "text/html");
    EXPECT_EQ(response.header("x-missing"), std::nullopt);
}

TEST(HTTPResponse, MediaTypeIsTheFirstNonEmptyPiece) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
        {"Text/HTML; charset=UTF-8", "text/html"},
        {"  application/json  ", "application/json"},
        {";charset=utf-8", "charset=utf-8"},
        {";;image/png", "image/png"},
        {"\t;x", ""},
        {"", std::nullopt},
        {";", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [contentType, expected] : cases) {
        SCOPED_TRACE(contentType.value_or("(no header)"));
        HeaderFields fields;
        if (contentType)
            fields.emplace_back("Content-Type", *contentType);
        EXPECT_EQ(responseWith(fields).mediaType(), expected);
    }
}

TEST(HTTPResponse, RedirectStatuses) {
    for (int status : {301, 302, 303, 307, 308})
        EXPECT_TRUE(responseWith({}, status).isRedirect()) << status;
    for (int status : {200, 300, 304, 305, 306, 309, 404})
        EXPECT_FALSE(responseWith({}, status).isRedirect()) << status;
}

TEST(MediaTypes, ReadableAndJSONTypes) {
    struct Case {
        std::optional<std::string> type;
        bool readable;
        bool json;
    };
    const std::vector<Case> cases{
        {std::nullopt, true, false},
        {"", true, false},
        {"text/html", true, false},
        {"text/plain", true, false},
        {"application/xhtml+xml", true, false},
        {"application/xml", true, false},
        {"image/svg+xml", true, false},
        {"application/gzip", true, false},
        {"application/x-gzip", true, false},
        {"application/json", false, true},
        {"application/problem+json", false, true},
        {"application/ld+json", false, true},
        {"image/png", false, false},
        {"application/octet-stream", false, false},
        {"application/jsonx", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.value_or("(none)"));
        EXPECT_EQ(isReadableMediaType(c.type), c.readable);
        EXPECT_EQ(isJSONMediaType(c.type), c.json);
    }
}

TEST(MediaTypes, IdentityEncoding) {
    EXPECT_TRUE(isIdentityEncoded(200, std::nullopt));
    EXPECT_TRUE(isIdentityEncoded(299, ""));
    EXPECT_TRUE(isIdentityEncoded(200, "identity, Identity"));
    EXPECT_TRUE(isIdentityEncoded(206, " , "));
    EXPECT_FALSE(isIdentityEncoded(200, "gzip"));
    EXPECT_FALSE(isIdentityEncoded(200, "identity, br"));
    EXPECT_FALSE(isIdentityEncoded(304, std::nullopt));
    EXPECT_FALSE(isIdentityEncoded(199, std::nullopt));
}

TEST(BodyHandling, DecidedOnceAtTheHead) {
    const HTTPRequest page{.url = url("https://example.org/")};
    HTTPRequest json = page;
    json.readsJSONBody = true;
    HTTPRequest any = page;
    any.readsAnyBody = true;
    HTTPRequest headOnly = any;
    headOnly.resourceBody = ResourceBodyPolicy::headersOnly;
    HTTPRequest counted = page;
    counted.resourceBody = ResourceBodyPolicy::countIdentity;

    struct Case {
        const char* name;
        const HTTPRequest& request;
        std::int64_t status;
        std::optional<std::string> mediaType;
        std::optional<std::string> encoding;
        BodyHandling expected;
    };
    const std::vector<Case> cases{
        {"html page", page, 200, "text/html", std::nullopt, BodyHandling::keep},
        {"no content type", page, 200, std::nullopt, std::nullopt, BodyHandling::keep},
        {"error page", page, 404, "text/html", std::nullopt, BodyHandling::keep},
        {"image", page, 200, "image/png", std::nullopt, BodyHandling::stop},
        {"problem json", page, 400, "application/problem+json", std::nullopt, BodyHandling::stop},
        {"json when asked", json, 200, "application/problem+json", std::nullopt,
         BodyHandling::keep},
        {"any body", any, 200, "image/png", std::nullopt, BodyHandling::keep},
        {"headers only wins", headOnly, 200, "text/html", std::nullopt, BodyHandling::stop},
        {"counted identity", counted, 200, "image/png", "identity", BodyHandling::count},
        {"counted gzip", counted, 200, "text/css", "gzip", BodyHandling::stop},
        {"counted 404", counted, 404, "text/html", std::nullopt, BodyHandling::stop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyHandling(c.request, c.status, c.mediaType, c.encoding), c.expected);
    }
}

TEST(TransportError, ClassifiesLibcurlResults) {
    struct Case {
        CURLcode code;
        long osErrno;
        long verifyResult;
        std::optional<TransportFailure> kind;
    };
    const std::vector<Case> cases{
        {CURLE_OPERATION_TIMEDOUT, 0, 0, TransportFailure::timeout},
        {CURLE_COULDNT_RESOLVE_HOST, 0, 0, TransportFailure::dns},
        {CURLE_COULDNT_RESOLVE_PROXY, 0, 0, TransportFailure::dns},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, 0, TransportFailure::connectionRefused},
        {CURLE_COULDNT_CONNECT, ENETUNREACH, 0, TransportFailure::noNetwork},
        {CURLE_COULDNT_CONNECT, ENETDOWN, 0, TransportFailure::noNetwork},
        {CURLE_COULDNT_CONNECT, EHOSTUNREACH, 0, TransportFailure::connectionRefused},
        {CURLE_RECV_ERROR, 0, 0, TransportFailure::connectionLost},
        {CURLE_SEND_ERROR, 0, 0, TransportFailure::connectionLost},
        {CURLE_PARTIAL_FILE, 0, 0, TransportFailure::connectionLost},
        {CURLE_HTTP2, 0, 0, TransportFailure::connectionLost},
        {CURLE_HTTP2_STREAM, 0, 0, TransportFailure::connectionLost},
        {CURLE_GOT_NOTHING, 0, 0, TransportFailure::connectionLost},
        {CURLE_PEER_FAILED_VERIFICATION, 0, 9, TransportFailure::tlsCertificateDate},
        {CURLE_PEER_FAILED_VERIFICATION, 0, 10, TransportFailure::tlsCertificateDate},
        {CURLE_PEER_FAILED_VERIFICATION, 0, 18, TransportFailure::tlsCertificateUntrusted},
        {CURLE_PEER_FAILED_VERIFICATION, 0, 0, TransportFailure::tlsCertificateUntrusted},
        {CURLE_SSL_CONNECT_ERROR, 0, 0, TransportFailure::tlsHandshake},
        {CURLE_SSL_CERTPROBLEM, 0, 0, TransportFailure::tlsHandshake},
        {CURLE_SSL_CLIENTCERT, 0, 0, TransportFailure::tlsHandshake},
        {CURLE_WEIRD_SERVER_REPLY, 0, 0, std::nullopt},
        {CURLE_TOO_MANY_REDIRECTS, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(curl_easy_strerror(c.code));
        const TransportError error = CurlTransport::errorFor(c.code, c.osErrno, c.verifyResult);
        EXPECT_EQ(error.kind(), c.kind);
        if (c.kind) {
            // The text is the kind's user text, so stored texts map back.
            EXPECT_EQ(error.description(), transportFailureMessage(*c.kind));
            EXPECT_EQ(transportFailureFromMessage(error.description()),
                      *c.kind == TransportFailure::other ? std::nullopt : c.kind);
        } else {
            EXPECT_EQ(error.description(), CurlTransport::unclassifiedText);
        }
    }
    EXPECT_EQ(TransportError::deadlineExpired().description(),
              "Timed out (no complete response within the time limit).");
    EXPECT_EQ(TransportError::deadlineExpired().kind(), TransportFailure::timeout);
}

} // namespace
} // namespace vantorel
