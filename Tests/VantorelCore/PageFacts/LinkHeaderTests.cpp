#include <VantorelCore/PageFacts/LinkHeader.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Strings = std::vector<std::string>;

TEST(LinkHeader, CanonicalTargets) {
    const std::vector<std::pair<std::string, Strings>> cases{
        {"</a>; rel=\"canonical\"", {"/a"}},
        {"</a>; rel=Canonical", {"/a"}},
        {"</a>; REL=canonical", {"/a"}},
        {"</a>; rel=\"alternate canonical\"", {"/a"}},
        {"</a>; rel=\"alternate\n canonical\"", {"/a"}},
        {"</a,b>; rel=canonical", {"/a,b"}},
        {"</a>; title=\"x, y\"; rel=canonical", {"/a"}},
        {"</a>; title=\"x; rel=next\"; rel=canonical", {"/a"}},
        {"</a>; rel=next; rel=canonical", {}},
        {"</a>; rel=", {}},
        {"</a>; canonical", {}},
        {"/a; rel=canonical", {}},
        {"</a; rel=canonical", {}},
        {"< /a >; rel=canonical", {"/a"}},
        {"<>; rel=canonical", {""}},
        {"</a>;rel==canonical", {}},
        {"</a>; rel=\"\"canonical\"\"", {"/a"}},
        {"", {}},
        {",,,", {}},
        {"</a>; rel=canonical, </b>; rel=next, </a>; rel=canonical,", {"/a", "/a"}},
        {"</a>; rel=next,\r\n </b>; rel=canonical, \t</c>; rel=canonical", {"/c"}},
        {"<https://example.com/\xC3\xA9>; rel=canonical", {"https://example.com/\xC3\xA9"}},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(LinkHeader::targets("canonical", value), expected) << value;
}

TEST(LinkHeader, OtherRelsAreAskedTheSameWay) {
    const std::string value = "</p2>; rel=\"next\", </p0>; rel=prev, </p0>; rel=previous";
    EXPECT_EQ(LinkHeader::targets("NEXT", value), Strings{"/p2"});
    EXPECT_EQ(LinkHeader::targets("prev", value), Strings{"/p0"});
    EXPECT_EQ(LinkHeader::targets("previous", value), Strings{"/p0"});
}

TEST(LinkHeader, HreflangAlternates) {
    using Alternate = LinkHeader::Alternate;
    const std::vector<std::pair<std::string, std::vector<Alternate>>> cases{
        {"</de>; rel=\"alternate\"; hreflang=\"en-GB\"", {{"/de", "en-GB"}}},
        {"</de>; rel=\"alternate\"", {}},
        {"</de>; rel=alternate; hreflang=de; hreflang=fr", {{"/de", "de"}}},
        {"</x>; rel=alternate; hreflang=\"\"", {{"/x", ""}}},
        {"</x>; rel=alternate; hreflang=", {}},
        {"</x>; rel=\"canonical\"; hreflang=de", {}},
        {"</x>; REL=\"Alternate Canonical\"; HREFLANG=\" x-default \"", {{"/x", "x-default"}}},
        {"</a>; hreflang=de; rel=alternate, </b>; rel=alternate; hreflang=fr",
         {{"/a", "de"}, {"/b", "fr"}}},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(LinkHeader::hreflangAlternates(value), expected) << value;
}

TEST(LinkHeader, LongHostileValuesStayLinear) {
    std::string value;
    for (int i = 0; i < 20000; ++i)
        value += "</a>; title=\"\"; rel=canonical,";
    EXPECT_EQ(LinkHeader::targets("canonical", value).size(), 20000u);
    const std::string unbalanced = "\"" + std::string(200000, ',') + "<";
    EXPECT_TRUE(LinkHeader::targets("canonical", unbalanced).empty());
}

} // namespace
} // namespace vantorel
