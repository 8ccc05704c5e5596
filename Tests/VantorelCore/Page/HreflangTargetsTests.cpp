/*
 * Checks how HreflangValue turns written hreflang alternates into absolute target URLs. The first
 * test resolves one href at a time against a fixed page; the second collects the targets of a
 * whole page, from its rendered and its served alternates together.
 */
#include <Tests/VantorelCore/SiteModel/SiteModelFixtures.h>
#include <VantorelCore/Page/HreflangTargets.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

TEST(HreflangValue, ResolvedTargets) {
    const auto page = testing::htmlPage("https://example.com/en/page");
    // A target is normalised (host lowercased, default port, user and password dropped) and must
    // be http or https. The email-protection path is refused with or without a trailing slash and
    // query, but matched by case, so /CDN-CGI/ resolves like an ordinary path.
    const struct {
        const char* href;
        std::optional<std::string> target;
    } cases[] = {
        {"/de/page", "https://example.com/de/page"},
        {"https://EXAMPLE.com:443/fr/", "https://example.com/fr/"},
        {"https://user:pw@example.com/fr/", "https://example.com/fr/"},
        {"//cdn.example.com/it/", "https://cdn.example.com/it/"},
        {"/cdn-cgi/l/email-protection", std::nullopt},
        {"/cdn-cgi/l/email-protection/?x=1#y", std::nullopt},
        {"/CDN-CGI/l/email-protection", "https://example.com/CDN-CGI/l/email-protection"},
        {"mailto:someone@example.com", std::nullopt},
        {"ftp://example.com/de/", std::nullopt},
        {"", std::nullopt},
        {"#top", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            HreflangValue::resolvedTarget(HreflangAlternate{.lang = "de", .href = c.href}, page),
            c.target)
            << '"' << c.href << '"';
}

TEST(HreflangValue, TargetURLsOfAPage) {
    auto page = testing::rendered(
        testing::redirectedPage("https://example.com/en", "https://example.com/en/"));
    // Both en entries name the page itself, as its final or its requested URL, and drop out. The
    // mailto entry has no target, and x-default repeats /de/.
    page.hreflang = {{.lang = "en", .href = "/en/"},
                     {.lang = "en", .href = "https://example.com/en"},
                     {.lang = "de", .href = "/de/"},
                     {.lang = "fr", .href = "mailto:x@example.com"},
                     {.lang = "x-default", .href = "/de/"}};
    // Needs testing::rendered to have set raw. Of these two, /it/ is new and /de/ is a duplicate.
    page.raw->hreflang = {{.lang = "it", .href = "/it/"}, {.lang = "de", .href = "/de/"}};
    EXPECT_EQ(HreflangValue::targetURLs(page),
              (std::vector<std::string>{"https://example.com/de/", "https://example.com/it/"}));
    EXPECT_TRUE(HreflangValue::targetURLs(testing::htmlPage("https://example.com/")).empty());
}

} // namespace
} // namespace vantorel
