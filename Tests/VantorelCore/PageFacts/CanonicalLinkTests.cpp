#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/PageFacts/CanonicalLink.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Strings = std::vector<std::string>;

CanonicalLink link(std::string href, bool inBody = false, Strings ignored = {}) {
    return CanonicalLink{
        .href = std::move(href), .inBody = inBody, .ignoredAttributes = std::move(ignored)};
}

TEST(CanonicalLink, OnlyHeadElementsWithoutIgnoredAttributesCount) {
    const std::vector<CanonicalLink> links{
        link("/body", true),
        link("/media", false, {"media"}),
        link("  /plain\n"),
        link(" \t "),
    };
    EXPECT_FALSE(links[0].isHonored());
    EXPECT_FALSE(links[1].isHonored());
    EXPECT_TRUE(links[2].isHonored());
    EXPECT_EQ(CanonicalLink::honoredHrefs(links), Strings{"/plain"});
}

TEST(CanonicalLink, EvidenceTextListsIgnoredElementsToo) {
    const std::vector<CanonicalLink> links{
        link("/body", true, {"hreflang"}),
        link("/a", false, {"hreflang", "media"}),
        link(" /plain"),
    };
    EXPECT_EQ(CanonicalLink::evidenceText(links, {"https://example.com/h"}),
              "/body (outside <head>, ignored)\n/a (has hreflang, media, ignored)\n /plain\n"
              "https://example.com/h (HTTP Link header)");
    EXPECT_EQ(CanonicalLink::evidenceText({}, {}), "None");
    EXPECT_EQ(CanonicalLink::evidenceText({link("")}, {}), "");
    EXPECT_EQ(CanonicalLink::missingDetail,
              "No <link rel=\"canonical\"> and no canonical Link header.");
}

TEST(CanonicalLink, OlderRecordsTreatEveryHrefAsAnHonouredHeadElement) {
    EXPECT_EQ(CanonicalLink::elements(std::nullopt, {"/a", "/b"}),
              (std::vector<CanonicalLink>{link("/a"), link("/b")}));
    EXPECT_EQ(CanonicalLink::elements(std::vector<CanonicalLink>{link("/x", true)}, {"/a"}),
              std::vector<CanonicalLink>{link("/x", true)});
}

TEST(CanonicalLink, JSONKeepsAbsentAndEmptyValueMapsApart) {
    CanonicalLink withValues = link("/a", false, {"media"});
    withValues.ignoredAttributeValues = std::map<std::string, std::string>{{"media", "print"}};
    CanonicalLink emptyMap = link("/b");
    emptyMap.ignoredAttributeValues = std::map<std::string, std::string>{};
    for (const auto& original : {link("/plain"), withValues, emptyMap}) {
        const auto text = writeJSON(original.toJSON());
        EXPECT_EQ(decodeStoredJSON<CanonicalLink>(text), original) << text;
    }
    EXPECT_EQ(writeJSON(link("/plain").toJSON()),
              R"({"href":"/plain","ignoredAttributes":[],"inBody":false})");
    EXPECT_NE(emptyMap, link("/b"));

    EXPECT_EQ(
        decodeStoredJSON<CanonicalLink>(
            R"({"href":"/a","inBody":true,"ignoredAttributes":[],"ignoredAttributeValues":null,"x":1})"),
        link("/a", true));
    for (
        const char* bad :
        {R"({"inBody":true,"ignoredAttributes":[]})",
         R"({"href":"/a","inBody":1,"ignoredAttributes":[]})", R"({"href":"/a","inBody":false})",
         R"({"href":"/a","inBody":false,"ignoredAttributes":[1]})",
         R"({"href":"/a","inBody":false,"ignoredAttributes":[],"ignoredAttributeValues":{"a":1}})"})
        EXPECT_THROW(decodeStoredJSON<CanonicalLink>(bad), DecodeError) << bad;
}

} // namespace
} // namespace vantorel
