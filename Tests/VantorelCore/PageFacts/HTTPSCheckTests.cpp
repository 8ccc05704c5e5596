#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/PageFacts/EmailProtectionMarkup.h>
#include <VantorelCore/PageFacts/HTTPSCheck.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Outcome = HTTPSCheck::Outcome;

TEST(HTTPSCheck, Counterparts) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"http://example.com:80/a?b=1#top", "https://example.com/a?b=1"},
        {"HTTP://example.com/", "https://example.com/"},
        {"http://user:secret@example.com/a", "https://example.com/a"},
        {"http://user@example.com/", "https://example.com/"},
        {"http://example.com:8080/", std::nullopt},
        {"https://example.com/", std::nullopt},
        {"http:/a/b", std::nullopt},
        {"http:///a", std::nullopt},
        {"not a url", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(HTTPSCheck::httpsCounterpart(url), expected) << url;
}

TEST(HTTPSCheck, ServedOverHTTP) {
    EXPECT_TRUE(HTTPSCheck::isServedOverHTTP(204, "http://a.example/", "HTTP://a.example/x"));
    EXPECT_FALSE(HTTPSCheck::isServedOverHTTP(200, "http://a.example/", "https://a.example/"));
    EXPECT_FALSE(HTTPSCheck::isServedOverHTTP(301, "http://a.example/", "http://a.example/"));
    EXPECT_FALSE(HTTPSCheck::isServedOverHTTP(200, "/relative", "http://a.example/"));
    EXPECT_FALSE(HTTPSCheck::isServedOverHTTP(200, "http://a.example/", ""));
}

TEST(HTTPSCheck, Summaries) {
    const std::string u = "https://example.com/";
    const auto check = [&](Outcome outcome, std::int64_t status,
                           std::optional<std::string> finalURL = {},
                           std::optional<std::string> failure = {}) {
        return HTTPSCheck{"http://example.com/", u, outcome, status, finalURL, failure}.summary();
    };
    EXPECT_EQ(check(Outcome::httpsWorks, 200),
              u + " answers HTTP 200: HTTPS works, only the redirect is missing");
    EXPECT_EQ(check(Outcome::httpsError, 404), u + " answers HTTP 404 Not Found");
    EXPECT_EQ(check(Outcome::redirectsAway, 301, "https://other.example/"),
              u + " redirects to https://other.example/, not followed");
    EXPECT_EQ(check(Outcome::redirectsAway, 301), u + " redirects to another origin, not followed");
    EXPECT_EQ(check(Outcome::noResponse, 0, {}, "timeout"), u + " gave no response (timeout)");
    EXPECT_EQ(check(Outcome::noResponse, 0), u + " gave no response");
    EXPECT_EQ(check(Outcome::blockedByRobotsTxt, 0), u + " not requested: robots.txt disallows it");
}

TEST(HTTPSCheck, JSON) {
    const HTTPSCheck full{"http://a.example/",   "https://a.example/",
                          Outcome::noResponse,   0,
                          "https://a.example/x", "dns"};
    const HTTPSCheck minimal{
        "http://a.example/", "https://a.example/", Outcome::httpsWorks, 200, {}, {}};
    for (const auto& original : {full, minimal})
        EXPECT_EQ(
            decodeStoredJSON<HTTPSCheck>(writeJSON(original.toJSON(), {.escapeSlashes = true})),
            original);
    EXPECT_EQ(
        writeJSON(minimal.toJSON()),
        R"({"httpURL":"http://a.example/","httpsURL":"https://a.example/","outcome":"https_works","statusCode":200})");
    const auto redirect = decodeStoredJSON<HTTPSCheck>(
        R"({"httpURL":"h","httpsURL":"s","outcome":"redirects_away","statusCode":301})");
    EXPECT_EQ(redirect.finalURL, std::nullopt);
    EXPECT_EQ(redirect.summary(), "s redirects to another origin, not followed");
    for (const char* bad :
         {R"({"httpURL":"h","httpsURL":"s","outcome":"works","statusCode":200})",
          R"({"httpURL":"h","httpsURL":"s","outcome":"https_works","statusCode":"200"})",
          R"({"httpURL":"h","outcome":"https_works","statusCode":200})"})
        EXPECT_THROW(decodeStoredJSON<HTTPSCheck>(bad), DecodeError) << bad;
}

TEST(CloudflareEmailProtection, ProtectedLinksAndDecodeScript) {
    for (const char* link :
         {"/cdn-cgi/l/email-protection#3c5d", "/cdn-cgi/l/email-protection/",
          "https://other.example/cdn-cgi/l/email-protection", "/cdn-cgi/l/email%2Dprotection"})
        EXPECT_TRUE(CloudflareEmailProtection::isProtectedLink(link)) << link;
    for (const char* link :
         {"/cdn-cgi/l/email-protection-x", "/cdn-cgi/l/", "/CDN-CGI/l/email-protection",
          "/cdn-cgi/l/email-protection//", "http://[::1/cdn-cgi/l/email-protection"})
        EXPECT_FALSE(CloudflareEmailProtection::isProtectedLink(link)) << link;
    EXPECT_TRUE(CloudflareEmailProtection::isProtectedLinkURL(
        *URL::parse("https://a.example/cdn-cgi/l/email-protection?x")));

    for (const char* script :
         {"/cdn-cgi/scripts/abc123/email-decode.min.js",
          "/cdn-cgi/scripts/abc123/email-decode.min.js?v=1",
          "/CDN-CGI/SCRIPTS/ABC123/EMAIL-DECODE.MIN.JS?V=1",
          "https://a.example/cdn-cgi/scripts/5c5dd728/cloudflare-static/email-decode.min.js"})
        EXPECT_TRUE(CloudflareEmailProtection::isDecodeScript(script)) << script;
    for (const char* script : {"/cdn-cgi/scripts/other.js", "/static/email-decode.min.js", ""})
        EXPECT_FALSE(CloudflareEmailProtection::isDecodeScript(script)) << script;
}

TEST(EmailProtectionMarkup, ProtectedAddressesAndJSON) {
    EXPECT_FALSE((EmailProtectionMarkup{0, 0, true}).hasProtectedAddresses());
    EXPECT_TRUE((EmailProtectionMarkup{1, 0, false}).hasProtectedAddresses());
    EXPECT_TRUE((EmailProtectionMarkup{0, 2, false}).hasProtectedAddresses());
    const EmailProtectionMarkup markup{3, 1, true};
    EXPECT_EQ(decodeStoredJSON<EmailProtectionMarkup>(writeJSON(markup.toJSON())), markup);
    EXPECT_THROW(
        decodeStoredJSON<EmailProtectionMarkup>(R"({"protectedLinks":1,"encodedElements":0})"),
        DecodeError);
    EXPECT_THROW(decodeStoredJSON<EmailProtectionMarkup>(
                     R"({"protectedLinks":1,"encodedElements":0,"decodeScript":0})"),
                 DecodeError);
}

} // namespace
} // namespace vantorel
