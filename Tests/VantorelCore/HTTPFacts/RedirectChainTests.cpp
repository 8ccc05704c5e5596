#include <VantorelCore/HTTPFacts/RedirectChain.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

RedirectHop hop(std::string url, std::int64_t status, std::optional<std::string> target,
                std::optional<std::int64_t> targetLength = std::nullopt) {
    return {std::move(url), status, std::move(target), targetLength};
}

std::string page(int i) {
    return "https://a.example/" + std::to_string(i);
}

TEST(RedirectChain, TwentyHopChainDetailLines) {
    std::vector<RedirectHop> hops;
    hops.push_back(hop("http://a.example/docs", 301, "https://a.example/docs/"));
    hops.push_back(hop("https://a.example/docs/", 302, "http://a.example/plain"));
    const std::string longTarget = "https://a.example/" + std::string(2031, 'x'); // 2049 characters
    hops.push_back(hop("http://a.example/plain", 307, longTarget));
    hops.push_back(hop(longTarget, 308, page(5)));
    for (int i = 5; i < 20; ++i)
        hops.push_back(hop(page(i), 301, page(i + 1)));
    hops.push_back(hop(page(20), 301, std::nullopt)); // resolves to the final URL
    ASSERT_EQ(hops.size(), 20u);

    const auto lines = redirectDetailLines(hops, "https://a.example/final",
                                           RedirectStop{RedirectStop::Reason::hopLimit, 19, {}});
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "1. 301 Moved Permanently: http://a.example/docs \u2192 "
                        "https://a.example/docs/ (permanent; normalizes http \u2192 https, "
                        "trailing slash)");
    EXPECT_EQ(lines[1], "2. 302 Found: https://a.example/docs/ \u2192 http://a.example/plain "
                        "(temporary; HTTPS \u2192 HTTP)");
    EXPECT_EQ(lines[2], "3. 307 Temporary Redirect: http://a.example/plain \u2192 " +
                            longTarget.substr(0, 200) +
                            "\u2026 (2049 characters) (temporary; target longer than 2,048 "
                            "characters)");
    EXPECT_EQ(lines[3],
              "4. 308 Permanent Redirect: " + longTarget + " \u2192 " + page(5) + " (permanent)");
    EXPECT_EQ(lines[18],
              "19. 301 Moved Permanently: " + page(19) + " \u2192 " + page(20) + " (permanent)");
    EXPECT_EQ(lines[19], "20. 301 Moved Permanently: " + page(20) +
                             " \u2192 https://a.example/final (permanent; Chrome stops here: "
                             "ERR_TOO_MANY_REDIRECTS)");
    EXPECT_EQ(lines[20], "Stopped: too many hops (followed 19 redirects, not the next)");
    for (std::size_t i = 0; i < 19; ++i)
        EXPECT_EQ(lines[i].find("Chrome stops here"), std::string::npos) << i;

    EXPECT_TRUE(hasTooManyRedirects(hops));
    hops.pop_back();
    EXPECT_FALSE(hasTooManyRedirects(hops));
    EXPECT_EQ(redirectDetailLines(hops, page(20), std::nullopt).size(), 19u);
}

TEST(RedirectChain, ResolvingTargetsAndLengths) {
    const std::vector<RedirectHop> hops{
        hop("http://a.example/", 301, std::nullopt),
        hop("https://a.example/", 302, std::nullopt),
    };
    const auto resolved = resolvedRedirectHops(hops, "https://a.example/h\u00e9");
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0],
              (ResolvedRedirectHop{1, "http://a.example/", 301, "https://a.example/", 18}));
    EXPECT_EQ(resolved[1],
              (ResolvedRedirectHop{2, "https://a.example/", 302, "https://a.example/h\u00e9", 20}));
    // Without recorded targets no hop is classifiable.
    EXPECT_TRUE(classifiableRedirectHops(hops, "https://a.example/").empty());
    EXPECT_EQ(firstClassifiableRedirectHop(hops, "https://a.example/"), std::nullopt);
    EXPECT_TRUE(resolvedRedirectHops({}, "https://a.example/").empty());
}

TEST(RedirectChain, SelectionsPairResolvedAndRecordedHops) {
    const std::string cut = "https://b.example/" + std::string(8174, 'y') + "%";
    const std::vector<RedirectHop> hops{
        hop("http://a.example/", 301, "https://a.example/"),
        hop("https://a.example/", 200, "https://a.example/x"), // not a redirect status
        hop("https://a.example/x", 302, cut, 9000),            // stored cut, still classifiable
        hop("ftp://a.example/", 301, "http://a.example/y"),
        hop("http://a.example/y", 308, "https://a.example/z"),
    };
    const auto classifiable = classifiableRedirectHops(hops, "https://a.example/z");
    ASSERT_EQ(classifiable.size(), 3u);
    EXPECT_EQ(classifiable[0].index, 1);
    EXPECT_EQ(classifiable[1].index, 3);
    EXPECT_EQ(classifiable[1].targetLength, 9000);
    EXPECT_EQ(classifiable[2].index, 5);
    EXPECT_EQ(classifiable[1].summary(), "302 Found: https://a.example/x \u2192 " +
                                             cut.substr(0, 200) + "\u2026 (9000 characters)");

    const auto upgrades = httpToHTTPSRedirectHops(hops, "https://a.example/z");
    ASSERT_EQ(upgrades.size(), 2u);
    EXPECT_EQ(upgrades[0].index, 1);
    EXPECT_EQ(upgrades[1].index, 5);
    EXPECT_EQ(firstClassifiableRedirectHop(hops, "")->index, 1);
    EXPECT_EQ(firstClassifiableRedirectHop({hops[1], hops[0]}, ""), std::nullopt);
}

TEST(RedirectChain, TemporaryNormalizationAndHTTPSDowngrade) {
    auto resolved = [](std::int64_t status, std::string url, std::string target) {
        return ResolvedRedirectHop{1, std::move(url), status, target,
                                   static_cast<std::int64_t>(target.size())};
    };
    EXPECT_TRUE(
        resolved(302, "https://a.example/x", "https://a.example/x/").isTemporaryNormalization());
    EXPECT_FALSE(
        resolved(301, "https://a.example/x", "https://a.example/x/").isTemporaryNormalization());
    EXPECT_FALSE(
        resolved(308, "https://a.example/x", "https://a.example/x/").isTemporaryNormalization());
    EXPECT_FALSE(
        resolved(302, "https://a.example/x", "https://b.example/x").isTemporaryNormalization());

    const auto downgrade = resolved(301, "HTTPS://a.example/", "Http://a.example/");
    EXPECT_TRUE(downgrade.isHTTPSToHTTP());
    EXPECT_EQ(downgrade.normalizations(), std::nullopt);
    EXPECT_FALSE(resolved(301, "https://a.example/", "https://a.example/").isHTTPSToHTTP());

    EXPECT_FALSE((ResolvedRedirectHop{1, "u", 301, "t", 2048}).targetIsTooLong());
    EXPECT_TRUE((ResolvedRedirectHop{1, "u", 301, "t", 2049}).targetIsTooLong());
    EXPECT_EQ((ResolvedRedirectHop{1, "u", 0, "t", 1}).summary(), "no response: u \u2192 t");
}

TEST(RedirectChain, PermanenceAndChainText) {
    EXPECT_EQ(chainPermanence({}), std::nullopt);
    EXPECT_EQ(chainPermanence({hop("a", 301, {}), hop("b", 308, {})}), "permanent");
    EXPECT_EQ(chainPermanence({hop("a", 301, {}), hop("b", 302, {})}), "mixed");
    EXPECT_EQ(chainPermanence({hop("a", 300, {})}), "other");
    EXPECT_EQ(chainPermanence({hop("a", 303, {}), hop("b", 307, {})}), "temporary");

    const std::string longFinal = "https://a.example/" + std::string(300, 'f');
    EXPECT_EQ(
        redirectChainText({hop("http://a.example/", 301, {}), hop("https://a.example/", 302, {})},
                          "https://a.example/home"),
        "301 http://a.example/ \u2192 302 https://a.example/ \u2192 https://a.example/home");
    EXPECT_EQ(redirectChainText({}, longFinal),
              longFinal.substr(0, 200) + "\u2026 (318 characters)");

    EXPECT_TRUE(endsOnRedirectStatus(300));
    EXPECT_TRUE(endsOnRedirectStatus(399));
    EXPECT_FALSE(endsOnRedirectStatus(200));
    EXPECT_FALSE(endsOnRedirectStatus(400));
}

} // namespace
} // namespace vantorel
