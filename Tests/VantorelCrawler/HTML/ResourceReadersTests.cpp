#include <Tests/VantorelCrawler/HTML/ExtractorTestSupport.h>
#include <VantorelCrawler/HTML/ExtractorText.h>
#include <VantorelCrawler/HTML/NavigationTargets.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using HTMLExtractor::Limits;
using testing::extractFrom;
using Kind = ResourceReference::Kind;
using SubKind = HTTPSubresource::Kind;

std::vector<std::string> resourceURLs(const HTMLExtractor::Extract& extract) {
    std::vector<std::string> urls;
    for (const auto& resource : extract.resources)
        urls.push_back(resource.url);
    return urls;
}

std::vector<std::string> subresourceURLs(const HTMLExtractor::Extract& extract) {
    std::vector<std::string> urls;
    for (const auto& subresource : extract.httpSubresources)
        urls.push_back(subresource.url);
    return urls;
}

std::string images(std::string_view scheme, int count, std::string_view prefix = "i") {
    std::string html;
    for (int i = 0; i < count; ++i)
        html += "<img src=" + std::string(scheme) + "://example.com/" + std::string(prefix) +
                std::to_string(i) + ".png>";
    return html;
}

// Each scheme class has its own room of Limits::resources, so insecure
// references are never crowded out by secure ones.
TEST(ResourceReaders, KeepsAQuotaPerScheme) {
    const struct {
        const char* why;
        std::int64_t limit;
        std::string html;
        std::size_t https;
        std::size_t http;
        bool truncated;
    } cases[] = {
        {"both under the limit", 3, images("https", 2) + images("http", 2), 2, 2, false},
        {"both at the limit", 2, images("https", 2) + images("http", 2), 2, 2, false},
        {"both over", 2, images("https", 3) + images("http", 3), 2, 2, true},
        {"secure ones first do not crowd out insecure ones", 2,
         images("https", 5) + images("http", 1), 2, 1, true},
        {"insecure ones first do not crowd out secure ones", 2,
         images("http", 5) + images("https", 1), 1, 2, true},
        {"a limit of 0 keeps nothing", 0, images("https", 1), 0, 0, true},
        // Values past 20 times the limit are not looked at, even valid ones.
        {"the values-seen cap", 1,
         images("https", 1) + std::string(19, ' ') +
             [] {
                 std::string repeats;
                 for (int i = 0; i < 19; ++i)
                     repeats += "<img src=https://example.com/i0.png>";
                 return repeats;
             }() +
             images("http", 1),
         1, 0, true},
    };
    for (const auto& [why, limit, html, https, http, truncated] : cases) {
        const auto page = extractFrom(html, Limits{.resources = limit});
        std::size_t secure = 0;
        std::size_t insecure = 0;
        for (const auto& resource : page.resources)
            (resource.url.starts_with("http:") ? insecure : secure) += 1;
        EXPECT_EQ(secure, https) << why;
        EXPECT_EQ(insecure, http) << why;
        EXPECT_EQ(page.truncated.contains(Truncation::resources), truncated) << why;
    }
}

TEST(ResourceReaders, FiltersAndDeduplicatesResources) {
    const auto page = extractFrom(
        "<img src=\"data:image/png;base64,AAAA\"><img src=\"JAVASCRIPT:x()\"><img src=blob:x>"
        "<img src=/a.png><img src=/a.png><img src=/b.png srcset=\"/a.png 2x\">"
        "<img src=ftp://example.com/c.png><img src=\"#frag\"><img src=/d.png crossorigin>");
    EXPECT_EQ(resourceURLs(page), (std::vector<std::string>{
                                      "https://example.com/a.png",
                                      "https://example.com/b.png",
                                      "https://example.com/a.png", // from srcset: another key
                                      "https://example.com/d.png",
                                  }));
    EXPECT_EQ(page.resources[0].imageSet, false);
    EXPECT_EQ(page.resources[1].imageSet, true);
    EXPECT_EQ(page.resources[2].attribute, "srcset");
    EXPECT_EQ(page.resources[3].crossOrigin, true);
    EXPECT_TRUE(page.truncated.empty());

    // Inline and script URLs are not counted toward the values-seen cap.
    std::string inline20;
    for (int i = 0; i < 40; ++i)
        inline20 += "<img src=data:x>";
    EXPECT_EQ(extractFrom(inline20 + "<img src=/e.png>", Limits{.resources = 1}).resources.size(),
              1u);

    // Over-long values and URLs mark the list.
    const std::string longPath(2100, 'p');
    const auto longOne = extractFrom("<img src=/" + longPath + ">");
    EXPECT_TRUE(longOne.resources.empty());
    EXPECT_EQ(longOne.truncated, std::set{Truncation::resources});
}

TEST(ResourceReaders, RecordsScriptsAndStylesheets) {
    const auto page = extractFrom(
        "<base href=https://cdn.example.net/x/>"
        "<script src=a.js></script><script type=module src=m.js></script>"
        "<script type=\" Text/JavaScript \" src=t.js></script><script type=text/plain "
        "src=p.js></script>"
        "<script nomodule src=legacy.js></script><script type=module nomodule src=both.js></script>"
        "<link rel=\"stylesheet preload\" href=s.css><link rel=stylesheet href=d.css disabled>"
        "<link rel=stylesheet type=\"text/css; charset=utf-8\" href=t.css>"
        "<link rel=stylesheet type=text/less href=l.less>"
        "<link rel=stylesheet type=\" ; TEXT/CSS\" href=e.css>"); // the empty piece is dropped
    EXPECT_EQ(resourceURLs(page), (std::vector<std::string>{
                                      "https://cdn.example.net/x/a.js",
                                      "https://cdn.example.net/x/m.js",
                                      "https://cdn.example.net/x/t.js",
                                      "https://cdn.example.net/x/both.js",
                                      "https://cdn.example.net/x/s.css",
                                      "https://cdn.example.net/x/t.css",
                                      "https://cdn.example.net/x/e.css",
                                  }));
    EXPECT_EQ(page.resources[0].kind, Kind::script);
    EXPECT_EQ(page.resources[4].kind, Kind::stylesheet);
    EXPECT_EQ(page.resources[4].imageSet, std::nullopt);
}

TEST(ResourceReaders, UsesTheFirstBaseElementWithAnHref) {
    EXPECT_EQ(resourceURLs(extractFrom("<base target=_blank><base href=ftp://x/><base "
                                       "href=https://other.example/><img src=a.png>")),
              std::vector<std::string>{"https://example.com/dir/a.png"}); // the page URL
    EXPECT_EQ(resourceURLs(extractFrom("<base href=/sub/><img src=a.png>")),
              std::vector<std::string>{"https://example.com/sub/a.png"});
}

// Every reference resolves against the document base, so a base as long as
// the page would make each one cost as much as the whole page. A base longer
// than any URL that may be recorded counts as unusable, like one that is not
// http(s), and the page URL takes its place.
TEST(ResourceReaders, TakesThePageURLForAnOverlongBase) {
    const std::string longPath = "https://cdn.example.net/" + std::string(3000, 'p') + "/";
    const std::string longQuery = "https://cdn.example.net/x/?" + std::string(3000, 'q');
    for (const std::string& base : {longPath, longQuery}) {
        const auto page = extractFrom("<base href=\"" + base +
                                      "\"><base href=https://other.example/>"
                                      "<img src=a.png><script src=/s.js></script>");
        EXPECT_EQ(resourceURLs(page), (std::vector<std::string>{"https://example.com/dir/a.png",
                                                                "https://example.com/s.js"}))
            << base.size();
        EXPECT_TRUE(page.truncated.empty());
    }
    // Up to the recorded-URL size the base is kept.
    const std::string fitting = "https://cdn.example.net/" + std::string(1900, 'p') + "/";
    EXPECT_EQ(
        resourceURLs(extractFrom("<base href=\"" + fitting + "\"><script src=/s.js></script>")),
        std::vector<std::string>{"https://cdn.example.net/s.js"});
}

TEST(ResourceReaders, ReadsPicturesAndSrcsets) {
    const struct {
        std::string_view srcset;
        std::vector<std::string_view> candidates;
    } cases[] = {
        {"a.jpg 1x, b.jpg 2x", {"a.jpg", "b.jpg"}},
        {"a.jpg,b.jpg 2x", {"a.jpg,b.jpg"}},
        {"a.jpg,", {"a.jpg"}},
        {"x.jpg (1, 2) 1x, y.jpg", {"x.jpg", "y.jpg"}},
        {" ,, a.jpg 100w,\n b.jpg", {"a.jpg", "b.jpg"}},
        {"", {}},
    };
    for (const auto& [srcset, candidates] : cases)
        EXPECT_EQ(HTMLExtractor::srcsetCandidates(srcset), candidates) << srcset;

    const auto page = extractFrom("<picture><source srcset=\"s1.webp 1x, s2.webp 2x\">"
                                  "<img src=p.jpg></picture><img src=q.jpg>"
                                  "<picture><div><img src=deep.jpg></div></picture>");
    ASSERT_EQ(page.images.size(), 3u);
    EXPECT_TRUE(page.images[0].markup->hasSrcset); // from the picture's source
    EXPECT_FALSE(page.images[1].markup->hasSrcset);
    EXPECT_FALSE(page.images[2].markup->hasSrcset);
    ASSERT_EQ(page.resources.size(), 5u);
    EXPECT_EQ(page.resources[0].element, "source");
    EXPECT_EQ(page.resources[2].imageSet, true);  // p.jpg, a direct child of a picture
    EXPECT_EQ(page.resources[3].imageSet, false); // q.jpg
    EXPECT_EQ(page.resources[4].imageSet, false); // deep.jpg is not a direct child
}

TEST(ResourceReaders, DescribesImages) {
    const auto page =
        extractFrom("<img src=\" /a.png \" alt=\"\" loading=\" LAZY \" width=\" 100 \" height=50>"
                    "<img data-src=\" \" data-lazy-src=\"/l.png\"><img src=\"//u:p@[bad\">"
                    "<noscript><img src=/n.png></noscript>");
    ASSERT_EQ(page.images.size(), 4u);
    EXPECT_EQ(page.images[0].src, "https://example.com/a.png");
    EXPECT_EQ(page.images[0].alt, "");
    EXPECT_EQ(page.images[0].markup, (ImageMarkup{.hasSrc = true,
                                                  .hasSrcset = false,
                                                  .loading = "lazy",
                                                  .width = "100",
                                                  .height = "50"}));
    EXPECT_EQ(page.images[1].src, "");
    EXPECT_EQ(page.images[1].alt, std::nullopt);
    EXPECT_EQ(page.images[1].markup->placeholderAttribute, "data-lazy-src");
    EXPECT_EQ(page.images[2].src, "//[bad"); // as written, without credentials
    EXPECT_EQ(page.images[3].markup->inert, true);
    EXPECT_EQ(resourceURLs(page), std::vector<std::string>{"https://example.com/a.png"});

    // A bare alt attribute is an empty alt text, as HTML reads it; no alt
    // attribute is none.
    const auto bare = extractFrom("<img src=a.png alt><img src=b.png alt=\"\"><img src=c.png>"
                                  "<a href=/home><img src=d.png alt></a>");
    ASSERT_EQ(bare.images.size(), 4u);
    EXPECT_EQ(bare.images[0].alt, "");
    EXPECT_EQ(bare.images[1].alt, "");
    EXPECT_EQ(bare.images[2].alt, std::nullopt);
    EXPECT_EQ(bare.images[3].alt, "");
    EXPECT_EQ(bare.links.at(0).anchorText, "");

    const auto capped = extractFrom("<img src=a><img src=b>", Limits{.images = 1});
    EXPECT_EQ(capped.images.size(), 1u);
    EXPECT_TRUE(capped.truncated.contains(Truncation::images));
}

TEST(ResourceReaders, RecordsInsecureMediaAndPreloads) {
    const auto page = extractFrom(
        "<video src=http://m.example/v.mp4 poster=http://m.example/p.jpg crossorigin>"
        "<source src=http://m.example/ignored.webm><track src=http://m.example/t.vtt></video>"
        "<audio><source src=http://m.example/a.ogg><source src=https://m.example/a.mp3></audio>"
        "<source src=http://m.example/orphan.ogg>"
        "<link rel=preload as=IMAGE href=http://p.example/i.png crossorigin>"
        "<link rel=preload as=image imagesrcset=\"x 1x\" href=http://p.example/set.png>"
        "<link rel=preload as=document href=http://p.example/doc>"
        "<link rel=modulepreload href=http://p.example/m.js>"
        "<link rel=modulepreload as=image href=http://p.example/mi.png>"
        "<link rel=modulepreload as=worker href=http://p.example/w.js>");
    EXPECT_EQ(subresourceURLs(page), (std::vector<std::string>{
                                         "http://m.example/v.mp4",
                                         "http://m.example/p.jpg",
                                         "http://m.example/t.vtt",
                                         "http://m.example/a.ogg",
                                         "http://p.example/i.png",
                                         "http://p.example/m.js",
                                         "http://p.example/w.js",
                                     }));
    const auto& list = page.httpSubresources;
    EXPECT_EQ(list[0].kind, SubKind::video);
    EXPECT_EQ(list[0].crossOrigin, true);
    EXPECT_EQ(list[1].kind, SubKind::poster);
    EXPECT_EQ(list[1].crossOrigin, std::nullopt);
    EXPECT_EQ(list[3].kind, SubKind::audio);
    EXPECT_EQ(list[3].element, "source");
    EXPECT_EQ(list[3].crossOrigin, false);
    EXPECT_EQ(list[4].destination, "image");
    EXPECT_EQ(list[4].crossOrigin, true);
    EXPECT_EQ(list[5].destination, "script");
    EXPECT_EQ(list[5].crossOrigin, std::nullopt);
    EXPECT_EQ(list[6].destination, "worker");
}

TEST(ResourceReaders, MarksReferencesAfterAMetaUpgradePolicy) {
    const auto page = extractFrom(
        "<script src=http://example.com/before.js></script>"
        "<meta http-equiv=content-security-policy content=upgrade-insecure-requests>"
        "<script src=http://example.com/after.js></script><iframe src=http://f.example/1></iframe>"
        "<video src=http://m.example/v.mp4></video>");
    ASSERT_EQ(page.resources.size(), 2u);
    EXPECT_EQ(page.resources[0].afterMetaPolicy, std::nullopt); // never false
    EXPECT_EQ(page.resources[1].afterMetaPolicy, true);
    EXPECT_EQ(page.httpFrames.at(0).afterMetaPolicy, true);
    EXPECT_EQ(page.httpSubresources.at(0).afterMetaPolicy, true);
    EXPECT_EQ(extractFrom("<iframe src=http://f.example/1>").httpFrames.at(0).afterMetaPolicy,
              std::nullopt);
}

TEST(ResourceReaders, CapsInsecureSubresources) {
    std::string html;
    for (int i = 0; i < 205; ++i)
        html += "<video src=http://m.example/" + std::to_string(i) + ".mp4></video>";
    html += "<video src=https://m.example/secure.mp4></video>";
    const auto page = extractFrom(html);
    EXPECT_EQ(page.httpSubresources.size(), 200u);
    EXPECT_EQ(page.truncated, std::set{Truncation::httpSubresources});

    const auto longURL = extractFrom("<video src=http://m.example/" + std::string(2100, 'v') + ">");
    EXPECT_TRUE(longURL.httpSubresources.empty());
    EXPECT_EQ(longURL.truncated, std::set{Truncation::httpSubresources});
}

TEST(ResourceReaders, ScansInlineCSSWithinItsBudget) {
    const auto page = extractFrom(
        "<p style=\"background: url(http://c.example/attr.png)\">x</p>"
        "<style>body { background: url(http://c.example/rule.png) } "
        "p { background: url(https://c.example/secure.png) }</style>"
        "<style type=text/less>a { background: url(http://c.example/less.png) }</style>"
        "<noscript><style>a { cursor: url(http://c.example/inert.cur) }</style></noscript>"
        "<p style=\"color: red\">no parenthesis, no scan</p>");
    EXPECT_EQ(subresourceURLs(page),
              (std::vector<std::string>{"http://c.example/attr.png", "http://c.example/rule.png"}));
    EXPECT_EQ(page.httpSubresources[0].element, "p");
    EXPECT_EQ(page.httpSubresources[0].attribute, "style");
    EXPECT_EQ(page.httpSubresources[1].element, "style");
    EXPECT_EQ(page.httpSubresources[1].attribute, "background");

    // Texts of 700, 400 and 300 KiB: the second would pass the 1 MiB budget
    // and is skipped; the third still fits.
    const auto styled = [](std::size_t kibibytes, std::string_view name) {
        const std::string declaration =
            "background: url(http://c.example/" + std::string(name) + ".png);";
        return "<div style=\"" + declaration +
               std::string(kibibytes * 1024 - declaration.size(), ' ') + "\"></div>";
    };
    const auto budget =
        extractFrom(styled(700, "first") + styled(400, "second") + styled(300, "third"));
    EXPECT_EQ(subresourceURLs(budget), (std::vector<std::string>{"http://c.example/first.png",
                                                                 "http://c.example/third.png"}));
    EXPECT_EQ(budget.truncated, std::set{Truncation::httpSubresources});

    // A style element that would pass the budget is dropped whole.
    const auto element =
        extractFrom(styled(700, "attr") + "<style>a { background: url(http://c.example/big.png) }" +
                    std::string(400 * 1024, ' ') + "</style>");
    EXPECT_EQ(subresourceURLs(element), std::vector<std::string>{"http://c.example/attr.png"});
    EXPECT_EQ(element.truncated, std::set{Truncation::httpSubresources});
}

TEST(ResourceReaders, RecordsInsecureFrames) {
    std::string html =
        "<iframe srcdoc=x src=http://f.example/doc></iframe>"
        "<iframe src=http://f.example/a></iframe><iframe src=http://f.example/a></iframe>"
        "<frame src=http://f.example/a><iframe src=https://f.example/s></iframe>"
        "<iframe src=\" \"></iframe>";
    for (int i = 0; i < 60; ++i)
        html += "<iframe src=http://f.example/" + std::to_string(i) + "></iframe>";
    const auto page = extractFrom(html);
    ASSERT_EQ(page.httpFrames.size(), 50u);
    EXPECT_EQ(page.httpFrames[0],
              (FrameReference{.url = "http://f.example/a", .element = "iframe"}));
    EXPECT_EQ(page.httpFrames[1],
              (FrameReference{.url = "http://f.example/a", .element = "frame"}));
    EXPECT_TRUE(page.truncated.empty()); // a full frame list leaves no mark
}

TEST(ResourceReaders, ResolvesNavigationTargets) {
    const URL base = testing::examplePageURL();
    const std::vector<HTMLTokenizer::AttributeView> pricing{{"onclick", "location = '/pricing'"}};
    EXPECT_EQ(HTMLExtractor::scriptNavigation(HTMLExtractor::TagAttributes(pricing), false, base),
              (HTMLExtractor::ScriptNavigationTarget{"onclick", "location = '/pricing'",
                                                     "https://example.com/pricing"}));
    const std::vector<HTMLTokenizer::AttributeView> stylesheet{{"onclick", "location='/site.css'"}};
    EXPECT_EQ(
        HTMLExtractor::scriptNavigation(HTMLExtractor::TagAttributes(stylesheet), false, base),
        std::nullopt);
    const std::vector<HTMLTokenizer::AttributeView> data{{"data-href", "/products"}};
    EXPECT_EQ(HTMLExtractor::scriptNavigation(HTMLExtractor::TagAttributes(data), true, base),
              std::nullopt);
    EXPECT_EQ(
        HTMLExtractor::scriptNavigation(HTMLExtractor::TagAttributes(data), false, base)->target,
        "https://example.com/products");
    EXPECT_EQ(HTMLExtractor::navigationURL("/app.js", base, true), std::nullopt);
    EXPECT_EQ(HTMLExtractor::navigationURL("/app.js", base, false), "https://example.com/app.js");
    EXPECT_EQ(HTMLExtractor::navigationURL("/" + std::string(2100, 'x'), base, std::nullopt),
              std::nullopt);
}

// A lazy-loading attribute holds the image URL as written; its user name and
// password are not kept.
TEST(ResourceReaders, RemovesCredentialsFromPlaceholderValues) {
    const struct {
        std::string_view html;
        std::string_view value;
    } cases[] = {
        {"<img data-src=\"https://user:secret@cdn.example.net/a.jpg\">",
         "https://cdn.example.net/a.jpg"},
        {"<img data-srcset=\"//u:p@cdn.example.net/a.jpg 1x, //u:p@cdn.example.net/b.jpg 2x\">",
         "//cdn.example.net/a.jpg 1x, //cdn.example.net/b.jpg 2x"},
        {"<img data-original=\"/images/a@2x.jpg\">", "/images/a@2x.jpg"},
    };
    for (const auto& [html, value] : cases) {
        const auto page = extractFrom(html);
        ASSERT_EQ(page.images.size(), 1u) << html;
        EXPECT_EQ(page.images[0].markup->placeholderValue, value) << html;
    }
}

} // namespace
} // namespace vantorel
