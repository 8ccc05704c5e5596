#include <VantorelCore/Page/StartPageAnswer.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(StartPageAnswer, TellsAPageOfTheSiteFromAnAnswerThatLedNowhere) {
    const URL start = *URL::parse("https://example.com/docs/");
    const struct {
        const char* name;
        std::int64_t status;
        std::string finalURL;
        CrawlScope scope;
        StartPageAnswer expected;
    } cases[] = {
        {"no response", 0, "https://example.com/docs/", CrawlScope::host,
         StartPageAnswer::noResponse},
        {"401", 401, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::withheld},
        {"403", 403, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::withheld},
        {"429", 429, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::withheld},
        {"500", 500, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::withheld},
        {"503", 503, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::withheld},
        {"599", 599, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::withheld},
        // The status comes first: a sign-in host that refuses is withheld.
        {"403 on another host", 403, "https://login.example.net/", CrawlScope::host,
         StartPageAnswer::withheld},
        {"200", 200, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::page},
        {"204", 204, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::page},
        {"redirected to www", 200, "https://www.example.com/docs/", CrawlScope::host,
         StartPageAnswer::page},
        {"redirected to a subdomain, which the scope takes", 200, "https://app.example.com/",
         CrawlScope::subdomains, StartPageAnswer::page},
        {"redirected to a subdomain outside the scope", 200, "https://app.example.com/",
         CrawlScope::host, StartPageAnswer::ledNowhere},
        {"redirected to a sign-in host", 200, "https://login.example.net/", CrawlScope::host,
         StartPageAnswer::ledNowhere},
        {"redirected out of the folder", 200, "https://example.com/blog/", CrawlScope::path,
         StartPageAnswer::ledNowhere},
        {"a final URL that does not parse", 200, "not a URL", CrawlScope::host,
         StartPageAnswer::ledNowhere},
        {"a redirect that never ended", 301, "https://example.com/docs/", CrawlScope::host,
         StartPageAnswer::ledNowhere},
        {"404", 404, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::ledNowhere},
        {"410", 410, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::ledNowhere},
        {"400", 400, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::ledNowhere},
        {"1xx", 103, "https://example.com/docs/", CrawlScope::host, StartPageAnswer::ledNowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSnapshot page{
            .url = "https://example.com/docs/", .finalURL = c.finalURL, .statusCode = c.status};
        EXPECT_EQ(startPageAnswer(page, c.scope, start), c.expected);
    }
}

} // namespace
} // namespace vantorel
