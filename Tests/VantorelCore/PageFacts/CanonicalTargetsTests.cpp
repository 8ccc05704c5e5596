#include <VantorelCore/PageFacts/CanonicalTargets.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Strings = std::vector<std::string>;

CanonicalLink link(std::string href, bool inBody = false, Strings ignored = {}) {
    return CanonicalLink{
        .href = std::move(href), .inBody = inBody, .ignoredAttributes = std::move(ignored)};
}

TEST(CanonicalTargets, DeclaredHrefsTakeHonouredElementsThenHeaders) {
    const std::vector<CanonicalLink> elements{link("/body", true), link("/media", false, {"media"}),
                                              link(" /head ")};
    EXPECT_EQ(
        CanonicalTargets::declaredHrefs(elements, {" https://example.com/h\n", "  ", "/head"}),
        (Strings{"/head", "https://example.com/h", "/head"}));
}

TEST(CanonicalTargets, ResolvesNormalisesAndDeduplicates) {
    const std::string page = "https://example.com/dir/page?x=1";
    EXPECT_EQ(
        CanonicalTargets::targets(page,
                                  {"/a", "https://EXAMPLE.com:443/a", "b#frag", "#only",
                                   "mailto:x@example.com", "", "HTTPS://user:pw@example.com/c"}),
        (Strings{"https://example.com/a", "https://example.com/dir/b", "https://example.com/c"}));
    EXPECT_TRUE(CanonicalTargets::targets("not a url", {"/a"}).empty());
    EXPECT_TRUE(CanonicalTargets::targets(page, {}).empty());
    EXPECT_EQ(CanonicalTargets::absoluteURL("../x", page), "https://example.com/x");
    EXPECT_EQ(CanonicalTargets::absoluteURL("#top", page), std::nullopt);
    EXPECT_EQ(CanonicalTargets::absoluteURL("ftp://example.com/", page), std::nullopt);
}

TEST(CanonicalTargets, AllTargetsAddServedElementsAndDropEmailProtection) {
    const std::string page = "https://example.com/p";
    EXPECT_EQ(CanonicalTargets::allTargets(page, {"/cdn-cgi/l/email-protection", "/a"},
                                           {"/served", "/a", "/cdn-cgi/l/email-protection/"}),
              (Strings{"https://example.com/a", "https://example.com/served"}));
    EXPECT_EQ(CanonicalTargets::targets(page, {"/cdn-cgi/l/email-protection"}),
              Strings{"https://example.com/cdn-cgi/l/email-protection"});
}

TEST(CanonicalTargets, HTTPSCanonicalTarget) {
    using Answer = CanonicalTargets::HTTPSCanonical;
    const std::string page = "http://example.com/a?b=1";
    const std::string https = "https://example.com/a?b=1";
    struct Case {
        std::string name;
        std::string finalURL;
        Strings declared;
        std::optional<Answer> expected;
    };
    const std::vector<Case> cases{
        {"its own https address", page, {https}, Answer{https, {https}}},
        {"element and header, once after trimming", page, {https, https}, Answer{https, {https}}},
        {"relative and absolute forms",
         "http://example.com/",
         {"https://example.com", "https://example.com/"},
         Answer{"https://example.com/", {"https://example.com", "https://example.com/"}}},
        {"also its http address", page, {https, "/a?b=1"}, std::nullopt},
        {"also a fragment-only href", page, {https, "#x"}, std::nullopt},
        {"another path", page, {"https://example.com/other"}, std::nullopt},
        {"no canonical", page, {}, std::nullopt},
        {"an https page", https, {https}, std::nullopt},
        {"an unparsable final URL", "http://", {https}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalTargets::httpsCanonicalTarget(c.finalURL, c.declared), c.expected)
            << c.name;
}

} // namespace
} // namespace vantorel
