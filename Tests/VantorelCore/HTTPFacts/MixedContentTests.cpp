#include <VantorelCore/HTTPFacts/MixedContent.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Kind = ResourceReference::Kind;
using MixedContent::Classification;
using MixedContent::Handling;
using MixedContent::Reason;

ResourceReference image(std::string url, std::optional<bool> imageSet = false,
                        std::optional<bool> crossOrigin = false,
                        std::optional<bool> afterMetaPolicy = std::nullopt) {
    return {std::move(url), Kind::image, "img",        imageSet.value_or(false) ? "srcset" : "src",
            imageSet,       crossOrigin, std::nullopt, afterMetaPolicy};
}

ResourceReference script(std::string url, std::optional<bool> afterMetaPolicy = std::nullopt) {
    return {std::move(url), Kind::script, "script",     "src",
            std::nullopt,   std::nullopt, std::nullopt, afterMetaPolicy};
}

TEST(MixedContent, Classification) {
    const auto header = UpgradeInsecureRequests::httpHeader;
    const auto meta = UpgradeInsecureRequests::meta;
    struct Case {
        const char* name;
        ResourceReference reference;
        std::optional<UpgradeInsecureRequests> policy;
        Classification expected;
    };
    const Case cases[] = {
        {"script before the meta policy",
         script("http://a.example/x.js"),
         meta,
         {Handling::blocked, Reason::blockableType}},
        {"script after the meta policy",
         script("http://a.example/x.js", true),
         meta,
         {Handling::policyUpgrade, Reason::upgradeInsecureRequests}},
        {"script explicitly before the meta policy",
         script("http://a.example/x.js", false),
         meta,
         {Handling::blocked, Reason::blockableType}},
        {"script under a header policy",
         script("http://a.example/x.js", false),
         header,
         {Handling::policyUpgrade, Reason::upgradeInsecureRequests}},
        {"mark without a policy",
         script("http://a.example/x.js", true),
         std::nullopt,
         {Handling::blocked, Reason::blockableType}},
        {"stylesheet",
         {"http://a.example/s.css", Kind::stylesheet, "link", "href", {}, {}, {}, {}},
         std::nullopt,
         {Handling::blocked, Reason::blockableType}},
        {"srcset image asking for CORS",
         image("http://a.example/x.png", true, true),
         std::nullopt,
         {Handling::blocked, Reason::imageSet}},
        {"image on an IPv4 host",
         image("http://192.168.0.10/x.png"),
         std::nullopt,
         {Handling::blocked, Reason::ipAddressHost}},
        {"image on an IPv6 host",
         image("http://[2001:db8::1]/x.png", false, true),
         std::nullopt,
         {Handling::blocked, Reason::ipAddressHost}},
        {"image on a hexadecimal IPv4 host",
         image("http://0x7f.1/x.png"),
         std::nullopt,
         {Handling::blocked, Reason::ipAddressHost}},
        {"CORS image on a named host",
         image("http://a.example/x.png", false, true),
         std::nullopt,
         {Handling::specUnclear, Reason::crossOrigin}},
        {"plain image",
         image("http://a.example/x.png", std::nullopt, std::nullopt),
         std::nullopt,
         {Handling::autoupgrade, Reason::upgradeableImage}},
        {"plain image, meta policy, before it",
         image("http://a.example/x.png"),
         meta,
         {Handling::autoupgrade, Reason::upgradeableImage}},
        {"plain image after the meta policy",
         image("http://a.example/x.png", false, false, true),
         meta,
         {Handling::policyUpgrade, Reason::upgradeInsecureRequests}},
        {"image whose URL does not parse",
         image("http://a example/x.png"),
         std::nullopt,
         {Handling::autoupgrade, Reason::upgradeableImage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MixedContent::classify(c.reference, c.policy), c.expected);
    }
}

TEST(MixedContent, HostTests) {
    struct Case {
        const char* host;
        bool loopback;
        bool ipAddress;
    };
    const Case cases[] = {
        {"LOCALHOST.", true, false},
        {"localhost", true, false},
        {"app.localhost", true, false},
        {"localhost.example", false, false},
        {"127.1.2.3", true, true},
        {"127.1", true, true},
        {"0x7f.1", true, true},
        {"[::1]", true, true},
        {"::1", true, true},
        {"0:0:0:0:0:0:0:1", true, true},
        {"::ffff:127.0.0.1", false, true},
        {"10.0.0.1", false, true},
        {"10.0.0.1.", false, true},
        {"[fe80::1]", false, true},
        {"example.org", false, false},
        {"10.0.0.1.example", false, false},
        {"192.168.0.10", false, true},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(MixedContent::isLoopbackHost(c.host), c.loopback);
        EXPECT_EQ(MixedContent::isIPAddressHost(c.host), c.ipAddress);
    }
}

TEST(MixedContent, MixedOnlyOverHTTPFromAnHTTPSPage) {
    struct Case {
        const char* reference;
        const char* page;
        bool mixed;
    };
    const Case cases[] = {
        {"http://cdn.example/x.js", "https://a.example/", true},
        {"HTTP://cdn.example/x.js", "HTTPS://a.example/", true},
        {"https://cdn.example/x.js", "https://a.example/", false},
        {"http://cdn.example/x.js", "http://a.example/", false},
        {"http://localhost/x.js", "https://a.example/", false},
        {"http://127.0.0.1/x.js", "https://a.example/", false},
        {"http://[::1]/x.js", "https://a.example/", false},
        {"http://192.168.0.10/x.js", "https://a.example/", true},
        {"http:///x.js", "https://a.example/", false},
        {"http://cdn example/x.js", "https://a.example/", false},
        {"http://cdn.example/x.js", "not a url", false},
        {"//cdn.example/x.js", "https://a.example/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " on " + c.page);
        EXPECT_EQ(MixedContent::isMixed(c.reference, c.page), c.mixed);
    }
}

TEST(MixedContent, PageListAndSummary) {
    const std::vector<ResourceReference> references{
        image("http://a.example/1.png"),
        image("https://a.example/2.png"),
        image("https://a.example/3.png", true),
        image("https://a.example/3.png", true, true), // same URL, counted once
        script("https://a.example/app.js"),
        script("http://cdn.example/app.js"),
        script("http://cdn.example/app.js"), // same insecure URL, counted once
    };
    const auto insecure = insecureResourceReferences(references, "https://a.example/");
    ASSERT_EQ(insecure.size(), 3u);
    EXPECT_EQ(insecure[0].url, "http://a.example/1.png");
    EXPECT_EQ(insecure[1].url, "http://cdn.example/app.js");

    EXPECT_EQ(mixedContentSummary(references, "https://a.example/", std::nullopt),
              "3 images, 2 scripts, 0 stylesheets; 2 over http:// on this https page (mixed "
              "content)");
    EXPECT_EQ(mixedContentSummary(references, "http://a.example/",
                                  std::vector{Truncation::links, Truncation::resources}),
              "3 images, 2 scripts, 0 stylesheets; list capped");
    EXPECT_EQ(mixedContentSummary(std::vector<ResourceReference>{}, "https://a.example/",
                                  std::vector{Truncation::links}),
              "0 images, 0 scripts, 0 stylesheets");
    EXPECT_EQ(mixedContentSummary(std::vector{script("https://a.example/1.js")}, "", std::nullopt),
              "0 images, 1 script, 0 stylesheets");
    EXPECT_EQ(mixedContentSummary(std::nullopt, "https://a.example/", std::nullopt), std::nullopt);
    EXPECT_TRUE(insecureResourceReferences(std::nullopt, "https://a.example/").empty());
}

TEST(ResourceReference, IdentityKeys) {
    EXPECT_EQ(script("U").identityKey(), "U|script|script|src||");
    EXPECT_EQ(image("U", false, true).identityKey(), "U|image|img|src|false|true");
    EXPECT_EQ(image("U", true, std::nullopt).identityKey(), "U|image|img|srcset|true|");
    // Source and policy marks are no part of the identity.
    auto marked = script("U", true);
    marked.source = LinkSource::both;
    EXPECT_EQ(marked.identityKey(), script("U").identityKey());
}

TEST(ResourceReference, MergeServedAndRendered) {
    const auto a = script("https://a.example/a.js", true);
    const auto b = script("https://a.example/b.js", false);
    auto bRendered = b;
    bRendered.afterMetaPolicy = true;
    const auto c = script("https://a.example/c.js", true);

    auto expect = [](ResourceReference reference, LinkSource source,
                     std::optional<bool> afterMetaPolicy) {
        reference.source = source;
        reference.afterMetaPolicy = afterMetaPolicy;
        return reference;
    };
    EXPECT_EQ(
        ResourceReference::merge({a, b}, {bRendered, c}, true),
        (std::vector{expect(b, LinkSource::both, false), expect(c, LinkSource::rendered, true),
                     expect(a, LinkSource::raw, true)}));
    EXPECT_EQ(ResourceReference::merge({a, b}, {bRendered, c}, false),
              (std::vector{expect(b, LinkSource::both, false),
                           expect(c, LinkSource::rendered, std::nullopt),
                           expect(a, LinkSource::raw, true)}));
    // Duplicates within one list stay; the first served one gives the mark.
    const auto bUnmarked = script("https://a.example/b.js");
    EXPECT_EQ(
        ResourceReference::merge({bUnmarked, b}, {c, c}, true),
        (std::vector{expect(c, LinkSource::rendered, true), expect(c, LinkSource::rendered, true),
                     expect(bUnmarked, LinkSource::raw, std::nullopt),
                     expect(b, LinkSource::raw, false)}));
    EXPECT_EQ(ResourceReference::merge({bUnmarked, b}, {bRendered}, true),
              (std::vector{expect(b, LinkSource::both, std::nullopt)}));
}

TEST(ResourceReference, RequestKindAndAcceptHeaders) {
    EXPECT_EQ(requestKind({Kind::image, Kind::stylesheet}), Kind::stylesheet);
    EXPECT_EQ(requestKind({Kind::image, Kind::script}), Kind::script);
    EXPECT_EQ(requestKind({}), Kind::image);
    EXPECT_EQ(acceptHeader(requestKind({Kind::image, Kind::stylesheet})), "text/css,*/*;q=0.1");
    EXPECT_EQ(acceptHeader(Kind::image), "image/avif,image/webp,image/*;q=0.9,*/*;q=0.8");
    EXPECT_EQ(acceptHeader(Kind::script), "*/*");
    EXPECT_LT(Kind::image, Kind::script);
    EXPECT_LT(Kind::script, Kind::stylesheet);
}

TEST(ResourceReference, StoredForm) {
    auto reference = image("https://a.example/x.png", true, false, true);
    reference.element = "source";
    reference.source = LinkSource::rendered;
    const auto text = writeJSON(json::encode(reference));
    EXPECT_EQ(text, R"({"afterMetaPolicy":true,"attribute":"srcset","crossOrigin":false,)"
                    R"("element":"source","imageSet":true,"kind":"image","source":"rendered",)"
                    R"("url":"https://a.example/x.png"})");
    EXPECT_EQ(decodeStoredJSON<ResourceReference>(text), reference);
    EXPECT_EQ(writeJSON(json::encode(script("u"))),
              R"({"attribute":"src","element":"script","kind":"script","url":"u"})");

    for (
        const char* bad : {
            R"({"kind":"script","element":"script","attribute":"src"})",
            R"({"url":"u","element":"script","attribute":"src"})",
            R"({"url":"u","kind":"script","attribute":"src"})",
            R"({"url":"u","kind":"script","element":"script"})",
            R"({"url":"u","kind":"font","element":"link","attribute":"href"})",
            R"({"url":"u","kind":"script","element":"script","attribute":"src","source":"served"})",
            R"({"url":"u","kind":"image","element":"img","attribute":"src","imageSet":"true"})",
        }) {
        EXPECT_THROW(decodeStoredJSON<ResourceReference>(bad), DecodeError) << bad;
    }
}

} // namespace
} // namespace vantorel
