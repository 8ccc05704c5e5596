#include <Tests/VantorelCrawler/HTML/ExtractorTestSupport.h>
#include <VantorelCore/Site/SiteURL.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using HTMLExtractor::Limits;
using Kind = NavigationElement::Kind;
using testing::extractFrom;

std::vector<std::string> hrefs(const HTMLExtractor::Extract& extract) {
    std::vector<std::string> result;
    for (const auto& link : extract.links)
        result.push_back(link.href);
    return result;
}

TEST(LinkReaders, RecordsCrawlableLinks) {
    const auto page =
        extractFrom("<base href=https://cdn.example.net/><a href=\"../up\">Up</a>"
                    "<a href=mailto:a@example.com>m</a><a href=\"javascript:go()\">j</a>"
                    "<a href=#top>t</a><a>none</a><area href=/map alt=\" Map  area \">"
                    "<a href=/n rel=\"Sponsored NOFOLLOW\" title=\" A   title \">n</a>");
    // Links resolve against the document base, as browsers resolve them.
    EXPECT_EQ(hrefs(page),
              (std::vector<std::string>{"https://cdn.example.net/up", "https://cdn.example.net/map",
                                        "https://cdn.example.net/n"}));
    EXPECT_EQ(page.links[1].anchorText, "Map area");
    EXPECT_TRUE(page.links[2].nofollow);
    EXPECT_EQ(page.links[2].rel, "Sponsored NOFOLLOW");
    EXPECT_EQ(page.links[2].title, "A title");
    EXPECT_FALSE(page.links[0].nofollow);
    EXPECT_EQ(page.links[0].rel, std::nullopt);
}

// A reference to a place in the page is no link, however its fragment is
// written, and it leaves the next anchor's text alone.
TEST(LinkReaders, RecordsNoLinkWithinThePage) {
    for (const std::string_view href : {"#", "#top", "#a%20b", "#%zz", "#a\\b", "#/route/../x",
                                        "#https://other.example/", "#a#b", "#\xC3\xA9"}) {
        SCOPED_TRACE(href);
        const auto page =
            extractFrom("<a href=\"" + std::string(href) + "\">in</a>" + "<a href=\"" +
                        std::string(href) + "\">again</a>" + "<a href=/next>Next</a>");
        EXPECT_EQ(hrefs(page), (std::vector<std::string>{"https://example.com/next"}));
        EXPECT_EQ(page.links.at(0).anchorText, "Next");
    }
}

TEST(LinkReaders, TakesAnchorTexts) {
    const struct {
        std::string_view html;
        std::optional<std::string> anchorText;
    } cases[] = {
        {"<a href=/x>  Read   more </a>", "Read more"},
        {"<a href=/x><img src=h.png alt=Home></a>", "Home"},
        {"<a href=/x><img src=h.png alt=\" \"><img src=i.png alt=Second></a>", "Second"},
        {"<a href=/x></a>", ""},
        {"<a href=/x/>after", "after"},              // unquoted: the slash is part of the value
        {"<a href=\"/x\"/>after", std::nullopt},     // self-closing: no text collected
        {"<a href=/x>one<a href=/y>two</a>", "one"}, // the second a closes the first
        {"<a href=/x>text<script>code()</script></a>", "text"},
        {"<a href=/x>unclosed", "unclosed"},
    };
    for (const auto& [html, anchorText] : cases) {
        const auto page = extractFrom(html);
        ASSERT_FALSE(page.links.empty()) << html;
        EXPECT_EQ(page.links[0].anchorText, anchorText) << html;
    }
    // Cut to 200 characters.
    EXPECT_EQ(extractFrom("<a href=/x>" + std::string(300, 'a') + "</a>").links[0].anchorText,
              std::string(200, 'a'));
}

// The words of a link are its anchor text even when indentation, the line
// breaks of an inline icon or an icon's own markup come first.
TEST(LinkReaders, TakesAnchorTextsAfterIndentationAndIcons) {
    std::string icon = "\n      <svg class=\"icon\" viewBox=\"0 0 24 24\" aria-hidden=\"true\">";
    for (int i = 0; i < 120; ++i)
        icon += "\n        <path d=\"M3 12h18\"/>";
    icon += "\n      </svg>";
    const std::string navLink = "<nav>\n  <ul>\n    <li>\n      <a href=\"/settings\" "
                                "class=\"nav-link\">" +
                                icon + "\n        Settings\n      </a>\n    </li>\n  </ul>\n</nav>";
    const std::string indented =
        "<p><a href=/docs>" + std::string(1000, ' ') + "\n\t\tRead the docs\n</a>";
    const std::string iconButton =
        "<p>x</p><button onclick=\"location.href='/cart'\">" + icon + "\n  View cart\n</button>";
    const std::string loadMore = "<p>x</p><button>" + icon + "\n  Load more\n</button>";

    const auto nav = extractFrom(navLink);
    ASSERT_EQ(nav.links.size(), 1u);
    EXPECT_EQ(nav.links[0].anchorText, "Settings");
    EXPECT_EQ(extractFrom(indented).links.at(0).anchorText, "Read the docs");
    EXPECT_EQ(extractFrom(iconButton).navigation.at(0).text, "View cart");
    const auto more = extractFrom(loadMore);
    ASSERT_EQ(more.loadMoreControls.size(), 1u);
    EXPECT_EQ(more.loadMoreControls[0].text, "Load more");
}

// A valid base element is the base of every URL the page records, as
// browsers resolve them.
TEST(LinkReaders, ResolvesEveryRecordedURLAgainstTheDocumentBase) {
    const URL dashboard = *URL::parse("https://app.example.com/app/dashboard");
    const auto page =
        HTMLExtractor::extract("<html><head><base href=\"/\">"
                               "<link rel=alternate hreflang=de href=\"de/\">"
                               "<link rel=next href=\"?page=2\">"
                               "<meta http-equiv=refresh content=\"30; url=login\">"
                               "</head><body>"
                               "<a href=\"settings\">Settings</a>"
                               "<img src=\"img/logo.png\" alt=Logo>"
                               "<div onclick=\"location.href='reports'\">Reports</div>"
                               "<a href=\"#/inbox\">Inbox</a>"
                               "</body></html>",
                               dashboard, {});
    ASSERT_EQ(page.links.size(), 1u);
    EXPECT_EQ(page.links[0].href, "https://app.example.com/settings");
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_EQ(page.images[0].src, "https://app.example.com/img/logo.png");
    // One image, one URL: the image and the resource it loads agree.
    ASSERT_EQ(page.resources.size(), 1u);
    EXPECT_EQ(page.resources[0].url, page.images[0].src);
    ASSERT_EQ(page.navigation.size(), 2u);
    EXPECT_EQ(page.navigation[0].target, "https://app.example.com/reports");
    EXPECT_EQ(page.navigation[1].target, "https://app.example.com/"); // "#/inbox" of the base
    ASSERT_EQ(page.relPagination.size(), 1u);
    EXPECT_EQ(page.relPagination[0].href, "https://app.example.com/?page=2");
    ASSERT_EQ(page.hreflang.size(), 1u);
    EXPECT_EQ(page.hreflang[0].href, "https://app.example.com/de/");
    ASSERT_TRUE(page.metaRefresh);
    EXPECT_EQ(page.metaRefresh->target, "https://app.example.com/login");

    // Without a usable base the page URL is the base.
    const auto unusable = HTMLExtractor::extract(
        "<base href=\"ftp://files.example.com/\"><a href=\"settings\">s</a>", dashboard, {});
    EXPECT_EQ(unusable.links.at(0).href, "https://app.example.com/app/settings");
}

// Links to one target are resolved once a document; hrefs that differ only
// in a fragment share the work only when the fragment cannot change the rest.
// Every link of a document must come out as its href resolves alone, in any
// order.
TEST(LinkReaders, ResolvesRepeatedAndFragmentLinksAsEachAlone) {
    const std::vector<std::string> given{
        "other#a",
        "other",
        "other#b#c",
        "other #a",
        "other%20#a",
        "other\\x#a",
        "other#a%zz",
        "other#<x>",
        "other#%41",
        "other#\xC3\xA9",
        "?q#z",
        "?q",
        "../up#k",
        "../up",
        "//cdn.example/p#y",
        "//cdn.example/p",
        "HTTP://Example.COM:443/x#y",
        "https://example.com/x",
        "#only",
        "mailto:a@b.example#c",
        "javascript:go()#y",
        " other#a",
        "other\t#a",
        "oth\ner#a",
        "other?x#a",
        "other?x",
        "a:b#c",
        "p#q:r@s/t?u",
    };
    // Each href on its own, resolved as the extractor resolves a link.
    const auto alone = [](const std::string& href) {
        const auto target = SiteURL::resolve(href, testing::examplePageURL());
        return target ? target->absoluteString() : std::string("(none)");
    };
    const auto together = [](const std::vector<std::string>& hrefs) {
        std::string html;
        for (const auto& href : hrefs)
            html += "<a href=\"" + href + "\">x</a><span data-href=\"" + href + "\"></span>";
        return extractFrom(html);
    };
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        std::vector<std::string> hrefsInOrder = given;
        if (reversed)
            std::reverse(hrefsInOrder.begin(), hrefsInOrder.end());
        std::vector<std::string> expected;
        for (const auto& href : hrefsInOrder) {
            if (const std::string one = alone(href); one != "(none)")
                expected.push_back(one);
        }
        EXPECT_EQ(hrefs(together(hrefsInOrder)), expected);
    }

    // A base element met after some links applies to the links after it only.
    const auto rebased =
        extractFrom("<a href=p#x>1</a><a href=p>2</a><base href=https://cdn.example.net/>"
                    "<a href=p#y>3</a><a href=p>4</a>");
    EXPECT_EQ(hrefs(rebased),
              (std::vector<std::string>{"https://example.com/dir/p", "https://example.com/dir/p",
                                        "https://cdn.example.net/p", "https://cdn.example.net/p"}));
    // Every protected link counts, also the ones that repeat.
    EXPECT_EQ(extractFrom("<a href=/cdn-cgi/l/email-protection#1>e</a>"
                          "<a href=/cdn-cgi/l/email-protection#2>e</a>"
                          "<a href=/cdn-cgi/l/email-protection#1>e</a>")
                  .emailProtection->protectedLinks,
              3);
}

TEST(LinkReaders, CountsEmailProtectionMarkup) {
    const auto page = extractFrom(
        "<a href=/cdn-cgi/l/email-protection#x>e</a><noscript><span "
        "data-cfemail=1></span></noscript>"
        "<script src=/cdn-cgi/scripts/a/cloudflare-static/email-decode.min.js></script>");
    EXPECT_EQ(page.emailProtection, (EmailProtectionMarkup{1, 1, true}));
    EXPECT_EQ(extractFrom("<p>plain</p>").emailProtection, std::nullopt);
    // Protected links are counted when the link list is full too.
    EXPECT_EQ(extractFrom("<a href=/cdn-cgi/l/email-protection>e</a>", Limits{.links = 0})
                  .emailProtection->protectedLinks,
              1);
}

TEST(LinkReaders, FindsScriptNavigation) {
    const auto page =
        extractFrom("<p>x</p><div onclick=\"location.href='/pricing'\">Pricing</div>"
                    "<img src=i.png alt=\" Go  there \" onclick=\"location='/there'\">"
                    "<div onclick=\"location='/style.css'\">asset</div>"
                    "<img data-href=/skipped alt=no>"
                    "<span data-url=/products>p</span>"
                    "<a href=# onclick=\"window.open('/popup')\">Open</a>"
                    "<a onclick=\"location.assign('/noref')\">No href</a>"
                    "<a href=\"javascript:location='/js'\">JS</a>"
                    "<a href=\"#!/route\"><img alt=Route></a>"
                    "<input type=image alt=Search onclick=\"location='/search'\">"
                    "<button onclick=\"location='/b'\">Press <b>me</b></button>"
                    "<a href=/plain>plain</a>");
    const std::vector<
        std::tuple<Kind, std::string, std::string, std::string, std::optional<std::string>>>
        expected{
            {Kind::scriptNavigation, "div", "onclick", "https://example.com/pricing", std::nullopt},
            {Kind::scriptNavigation, "img", "onclick", "https://example.com/there", "Go there"},
            {Kind::scriptNavigation, "span", "data-url", "https://example.com/products",
             std::nullopt},
            {Kind::anchorFragmentHref, "a", "onclick", "https://example.com/popup", "Open"},
            {Kind::anchorWithoutHref, "a", "onclick", "https://example.com/noref", "No href"},
            {Kind::anchorJavaScriptHref, "a", "href", "https://example.com/js", "JS"},
            {Kind::hashRoute, "a", "href", "https://example.com/dir/page", "Route"},
            {Kind::scriptNavigation, "input", "onclick", "https://example.com/search", "Search"},
            {Kind::scriptNavigation, "button", "onclick", "https://example.com/b", "Press me"},
        };
    ASSERT_EQ(page.navigation.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [kind, element, attribute, target, text] = expected[i];
        EXPECT_EQ(page.navigation[i].kind, kind) << i;
        EXPECT_EQ(page.navigation[i].element, element) << i;
        EXPECT_EQ(page.navigation[i].attribute, attribute) << i;
        EXPECT_EQ(page.navigation[i].target, target) << i;
        EXPECT_EQ(page.navigation[i].text, text) << i;
    }
    EXPECT_EQ(page.navigation[6].route, "#!/route");
    EXPECT_EQ(page.navigation[5].value, "javascript:location='/js'");

    // Nothing in the head section, inside noscript, or inside svg.
    EXPECT_TRUE(extractFrom("<basefont onclick=\"location='/a'\">").navigation.empty());
    EXPECT_EQ(extractFrom("<div onclick=\"location='/a'\"></div>").navigation.size(), 1u);
    EXPECT_TRUE(extractFrom("<p>x<noscript><div onclick=\"location='/a'\"></div></noscript>")
                    .navigation.empty());
    EXPECT_TRUE(extractFrom("<p>x<svg><g onclick=\"location='/a'\"></g></svg>").navigation.empty());
}

TEST(LinkReaders, CapsNavigationValues) {
    const std::string longValue = "location='/a'; " + std::string(400, 'x');
    const auto page = extractFrom("<p>x</p><div onclick=\"" + longValue + "\">d</div>" +
                                      "<div onclick=\"location='/b'\">e</div>",
                                  Limits{.navigation = 1});
    ASSERT_EQ(page.navigation.size(), 1u);
    EXPECT_EQ(page.navigation[0].value.size(), 300u);
    EXPECT_EQ(page.navigation[0].valueLength, 415);
    EXPECT_EQ(page.truncated, std::set{Truncation::navigationElements});
}

TEST(LinkReaders, FindsLoadMoreControls) {
    const auto page = extractFrom("<p>x</p><button>Load   more</button><button>load more</button>"
                                  "<button type=reset>Load more</button><a href=#>More results</a>"
                                  "<a href=/page/2>Next page</a><a href=\"#/x\">Older posts</a>"
                                  "<input type=submit value=\"Show more\"><input type=button "
                                  "aria-label=\"Load more\" value=x>"
                                  "<button aria-label=\"More posts\"><img src=i.png></button>");
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& control : page.loadMoreControls)
        found.emplace_back(control.element, control.text);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {"button", "Load more"},
                         {"button", "load more"}, // another text
                         {"a", "More results"},
                         {"input", "Load more"},
                         {"button", "More posts"}, // the aria-label when there is no text
                     }));

    // The same control twice counts once; the 21st is dropped without a mark.
    std::string many = "<p>x</p><button>Load more</button>";
    for (int i = 0; i < 25; ++i)
        many += "<button>Load more " + std::to_string(i) + "</button>";
    const auto capped = extractFrom(many);
    EXPECT_EQ(capped.loadMoreControls.size(), 20u);
    EXPECT_TRUE(capped.truncated.empty());
}

TEST(LinkReaders, ReadsPaginationLinks) {
    std::string html = "<link rel=next href=\" ?page=2 \"><link rel=\"Previous\" href=/p1>"
                       "<link rel=prev href=\"http://u:p@[bad\">";
    for (int i = 0; i < 25; ++i)
        html += "<link rel=next href=/n" + std::to_string(i) + ">";
    const auto page = extractFrom(html);
    ASSERT_EQ(page.relPagination.size(), 20u);
    EXPECT_EQ(page.relPagination[0],
              (RelPaginationLink{"next", "https://example.com/dir/page?page=2",
                                 RelPaginationLink::Place::linkElement}));
    EXPECT_EQ(page.relPagination[1].rel, "prev");
    EXPECT_EQ(page.relPagination[2].href, "http://[bad"); // as written, without credentials
    EXPECT_TRUE(page.truncated.empty());
}

// Navigation values are the page's own markup, kept as evidence; a URL
// written in them keeps no user name or password.
TEST(LinkReaders, RemovesCredentialsFromNavigationValues) {
    const struct {
        std::string_view html;
        std::string_view value;
    } cases[] = {
        {"<p><div data-href=\"https://user:secret@example.com/next\">", "https://example.com/next"},
        {"<p><a href=\"https://user:secret@example.com/app#/orders\">o</a>",
         "https://example.com/app#/orders"},
        {"<p><div onclick=\"location.href='//user:secret@example.com/x'\">",
         "location.href='//example.com/x'"},
        {"<p><a href=\"javascript:location='https://user:secret@example.com/y'\">y</a>",
         "javascript:location='https://example.com/y'"},
        // Nothing to remove: as written.
        {"<p><div onclick=\"location='/mail?to=a@example.com'\">",
         "location='/mail?to=a@example.com'"},
    };
    for (const auto& [html, value] : cases) {
        const auto page = extractFrom(html);
        ASSERT_EQ(page.navigation.size(), 1u) << html;
        EXPECT_EQ(page.navigation[0].value, value) << html;
        EXPECT_EQ(page.navigation[0].valueLength, std::nullopt) << html;
    }
}

} // namespace
} // namespace vantorel
