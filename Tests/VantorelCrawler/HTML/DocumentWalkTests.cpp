#include <Tests/VantorelCrawler/HTML/ExtractorTestSupport.h>
#include <VantorelCrawler/HTML/ExtractorText.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using HTMLExtractor::Extract;
using HTMLExtractor::Limits;
using testing::extractFrom;

std::string fnv(std::string_view text) {
    std::uint64_t hash = HTMLExtractor::fnv1aOffsetBasis;
    HTMLExtractor::fnv1aHash(text, hash);
    return HTMLExtractor::hexDigest(hash);
}

TEST(DocumentWalk, HashesWithFNV1a) {
    EXPECT_EQ(fnv(""), "cbf29ce484222325");
    EXPECT_EQ(fnv("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(fnv("foobar"), "85944171f73967e8");
    EXPECT_EQ(HTMLExtractor::hexDigest(255), "00000000000000ff");
}

TEST(DocumentWalk, AnEmptyDocumentGivesTheInitialExtract) {
    EXPECT_EQ(extractFrom(""), Extract{});
    EXPECT_EQ(extractFrom("<!DOCTYPE html><!-- nothing -->"), Extract{});
}

TEST(DocumentWalk, CountsAndHashesVisibleText) {
    const auto hello = extractFrom("<p>Hello   world</p>");
    EXPECT_EQ(hello.textLength, 11);
    EXPECT_EQ(hello.contentHash, "2713f785a33764c7");
    EXPECT_EQ(hello.contentHash, fnv("Hello world"));
    EXPECT_EQ(hello.wordCount.words, 2);

    // Runs are joined by one blank in the hash.
    EXPECT_EQ(extractFrom("<p>a</p>\n<p>b</p>").contentHash, fnv("a b"));
    // Characters are grapheme clusters.
    EXPECT_EQ(extractFrom("<p>e\u0301\U0001F1E9\U0001F1EA</p>").textLength, 2);
    // White space alone is no visible text.
    const auto blank = extractFrom("<p> \n </p>");
    EXPECT_EQ(blank.textLength, 0);
    EXPECT_EQ(blank.contentHash, std::nullopt);
}

TEST(DocumentWalk, HidesTextOfNonTextElementsAndTheExplicitHead) {
    const struct {
        std::string_view html;
        std::int64_t textLength;
    } cases[] = {
        {"<p>a</p><script>bb</script>", 1},
        {"<p>a</p><style>bb</style>", 1},
        {"<p>a</p><noscript>bb</noscript>", 1},
        {"<p>a</p><template><p>bb</p></template>", 1},
        {"<p>a</p><textarea>bb</textarea>", 1},
        {"<p>a</p><title>bb</title>", 1},
        {"<head><title>t</title></head>xy", 2}, // a head end tag ends it
        {"stray <p>x", 6},                      // no head element: text counts
        // A body element inside an explicit head ends it (no </head> or <body>
        // to come, as minifiers write pages).
        {"<html><head><title>T</title><p>Hello world</p></html>", 11},
        {"<head><meta charset=utf-8><div>ab</div>", 2},
    };
    for (const auto& [html, textLength] : cases)
        EXPECT_EQ(extractFrom(html).textLength, textLength) << html;
}

// A head start tag once the page's body has begun (templates that paste a
// whole document into another one) opens no head: browsers ignore it, so the
// text after it stays visible.
TEST(DocumentWalk, IgnoresAHeadStartTagInTheBody) {
    const struct {
        std::string_view html;
        std::int64_t textLength;
    } cases[] = {
        {"<p>Intro</p><head><p>More text", 14},
        {"<body>Intro<head><title>T</title>More", 9},
        {"<p>ab</p><head>cd</head>ef", 6},
        {"Intro<head>More", 9}, // the text ended the head section
        // Within the head section it still opens the explicit head.
        {"<meta charset=utf-8><head><title>T</title><body>def", 3},
    };
    for (const auto& [html, textLength] : cases)
        EXPECT_EQ(extractFrom(html).textLength, textLength) << html;
}

// Text in an explicit head that neither </head> nor <body> closes ends the
// head for good, as browsers move it and what follows into the body.
TEST(DocumentWalk, TextInAnUnclosedHeadEndsIt) {
    const struct {
        std::string_view html;
        std::int64_t textLength;
        std::int64_t words;
    } cases[] = {
        {"<head><title>T</title>Hello<p>world, again</p>", 17, 3},
        {"<html><head>\n<meta charset=utf-8>\n<title>Shop</title>\nWelcome to the shop\n"
         "<div>Our products</div><footer>Contact</footer></html>",
         38, 7},
        {"<head>abc<body>def", 6, 2},                          // the later <body> changes nothing
        {"<head><title>T</title>\n  \n<body>Only this", 9, 2}, // white space ends nothing
        {"<head><script>var a = 1;</script><noscript>x</noscript><body>ok", 2, 1},
    };
    for (const auto& [html, textLength, words] : cases) {
        SCOPED_TRACE(html);
        const auto page = extractFrom(html);
        EXPECT_EQ(page.textLength, textLength);
        EXPECT_EQ(page.wordCount.words, words);
        EXPECT_TRUE(page.contentHash);
    }
}

TEST(DocumentWalk, SplitsWordsAtBlockElements) {
    EXPECT_EQ(extractFrom("<p>a</p><p>b</p>").wordCount.words, 2);
    EXPECT_EQ(extractFrom("<p>a<br>b</p>").wordCount.words, 2);
    EXPECT_EQ(extractFrom("<p>a<span>b</span>c</p>").wordCount.words, 1);
    EXPECT_EQ(extractFrom("<p>don<em>'</em>t</p>").wordCount.words, 1);
}

TEST(DocumentWalk, PlacesHeadElementsUntilTheBodyStarts) {
    const auto placement = [](std::string_view html) {
        std::vector<bool> inBody;
        for (const auto& tag : extractFrom(html).robotsMetaTags)
            inBody.push_back(tag.inBody);
        return inBody;
    };
    const std::string_view robots = "<meta name=robots content=noindex>";
    EXPECT_EQ(placement(std::string(robots) + "<p>x</p>" + std::string(robots)),
              (std::vector<bool>{false, true}));
    EXPECT_EQ(placement(" \n" + std::string(robots)), std::vector<bool>{false});
    EXPECT_EQ(placement("Hi" + std::string(robots)), std::vector<bool>{true}); // letters end it
    EXPECT_EQ(placement("<title>x</title><noscript><p></noscript>" + std::string(robots)),
              std::vector<bool>{false}); // inside head content nothing ends it
    EXPECT_EQ(placement("<head></head>" + std::string(robots)), std::vector<bool>{true});
    EXPECT_EQ(placement("<body>" + std::string(robots)), std::vector<bool>{true});
}

TEST(DocumentWalk, KeepsACanonicalOfABOMPrefixedPageInTheHead) {
    const std::string body = "\xEF\xBB\xBF<!DOCTYPE html><html><head>"
                             "<link rel=canonical href=https://example.com/c></head>"
                             "<body>Text</body></html>";
    const auto page = extractFrom(HTMLExtractor::decodeText(body, "text/html; charset=utf-8"));
    ASSERT_EQ(page.canonicalLinks.size(), 1u);
    EXPECT_FALSE(page.canonicalLinks[0].inBody);
    EXPECT_EQ(page.textLength, 4);
    // The same without the sniffed header, through the UTF-8 fallback.
    EXPECT_FALSE(
        extractFrom(HTMLExtractor::decodeText(body, std::nullopt)).canonicalLinks[0].inBody);
    // Left in the text, the mark would be a letter that ends the head section.
    EXPECT_TRUE(extractFrom("\uFEFF<link rel=canonical href=/c>").canonicalLinks[0].inBody);
}

TEST(DocumentWalk, TakesTheFirstTitleAndCountsTitleElements) {
    const auto two = extractFrom("<title>A</title><title>B</title>");
    EXPECT_EQ(two.title, "A");
    EXPECT_EQ(two.documentFacts.titleCount, 2);
    EXPECT_EQ(two.documentFacts.titles, (std::vector<std::string>{"A", "B"}));

    // A title inside svg or math names the icon or the formula, not the page.
    const auto svg = extractFrom("<svg><title>S</title></svg><title>  T  x </title>");
    EXPECT_EQ(svg.title, "T x");
    EXPECT_EQ(svg.documentFacts.titleCount, 1);
    EXPECT_EQ(svg.documentFacts.titles, std::vector<std::string>{"T x"});
    for (const char* html : {"<body><svg><title>Menu</title><path/></svg>Shop",
                             "<math><title>f</title><mi>x</mi></math>"}) {
        SCOPED_TRACE(html);
        const auto page = extractFrom(html);
        EXPECT_EQ(page.title, std::nullopt);
        EXPECT_EQ(page.documentFacts.titleCount, 0);
    }

    EXPECT_EQ(extractFrom("<title></title>").title, "");
    EXPECT_EQ(extractFrom("<p>no title</p>").title, std::nullopt);

    // Titles past the eighth are counted but not kept.
    std::string many;
    for (int i = 0; i < 10; ++i)
        many += "<title>t" + std::to_string(i) + "</title>";
    const auto ten = extractFrom(many);
    EXPECT_EQ(ten.documentFacts.titleCount, 10);
    EXPECT_EQ(ten.documentFacts.titles.size(), 8u);
}

TEST(DocumentWalk, CollectsHeadings) {
    const auto page = extractFrom("<h1><img src=l.png alt=Logo></h1><h1> </h1>"
                                  "<h2>A<script>var x</script>B</h2><h3>open<a href=/y>z");
    ASSERT_EQ(page.headings.size(), 4u);
    EXPECT_EQ(page.headings[0], (PageSnapshot::Heading{1, ""}));
    EXPECT_EQ(page.headings[1], (PageSnapshot::Heading{1, ""}));
    EXPECT_EQ(page.headings[2], (PageSnapshot::Heading{2, "Avar xB"})); // script text included
    EXPECT_EQ(page.headings[3], (PageSnapshot::Heading{3, "openz"}));   // closed at the end
    EXPECT_EQ(page.documentFacts.emptyH1Count, 1); // the image's alt fills the first
    EXPECT_EQ(page.links.at(0).anchorText, "z");

    // A heading start tag closes the open one.
    const auto nested = extractFrom("<h2>a<h3>b</h3>c</h2>");
    ASSERT_EQ(nested.headings.size(), 2u);
    EXPECT_EQ(nested.headings[0].text, "a");
    EXPECT_EQ(nested.headings[1].text, "b");
}

TEST(DocumentWalk, CutsListsAtTheirLimits) {
    const std::string fiveLinks =
        "<a href=/1>1</a><a href=/2>2</a><a href=/3>3</a><a href=/4>4</a><a href=/5>5</a>";
    const auto two = extractFrom(fiveLinks, Limits{.links = 2});
    ASSERT_EQ(two.links.size(), 2u);
    EXPECT_EQ(two.links[1].href, "https://example.com/2");
    EXPECT_EQ(two.truncated, std::set{Truncation::links});

    // A limit of 0 marks the list only when an item comes.
    EXPECT_EQ(extractFrom("<h1>x</h1>", Limits{.headings = 0}).truncated,
              std::set{Truncation::headings});
    EXPECT_TRUE(extractFrom("<p>x</p>", Limits{.headings = 0}).truncated.empty());

    EXPECT_EQ(extractFrom(fiveLinks), extractFrom(fiveLinks));
}

TEST(DocumentWalk, StaysBoundedOnHostileDocuments) {
    // Deep nesting needs no stack: nothing here recurses.
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<div><svg><picture><article>";
    nested += "deep";
    const auto deep = extractFrom(nested);
    EXPECT_EQ(deep.textLength, 4);
    EXPECT_EQ(deep.pageTypeFacts.articleElements, 1000);

    // A link whose text arrives in a hundred thousand pieces keeps 200 characters.
    std::string anchor = "<a href=/x>";
    for (int i = 0; i < 100000; ++i)
        anchor += "<span>w</span>";
    const auto page = extractFrom(anchor);
    EXPECT_EQ(page.links.at(0).anchorText, std::string(200, 'w'));
    EXPECT_EQ(page.textLength, 100000);

    // Pieces that each extend the one character before them never fill the
    // collection, which must still not recount everything it holds per piece.
    std::string marks = "<a href=/x>a";
    std::string oneCharacter = "a";
    for (int i = 0; i < 300000; ++i) {
        marks += "<b>\u0301";
        oneCharacter += "\u0301";
    }
    EXPECT_EQ(extractFrom(marks).links.at(0).anchorText, oneCharacter);
}

// A crawl keeps every page's lists until its results are saved, so the
// extract hands them over without the spare room they grew.
TEST(DocumentWalk, ListsHoldNoSpareRoom) {
    constexpr std::size_t count = 33; // just past a doubling
    std::string html = "<html><head>";
    for (std::size_t i = 0; i < count; ++i)
        html += "<link rel=alternate hreflang=x-" + std::to_string(i) + " href=/l" +
                std::to_string(i) + ">";
    html += "</head><body>";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        html += "<h2>h" + n + "</h2><img src=/i" + n + ".png alt=a><a href=/p" + n + ">x</a>";
    }
    html += "</body></html>";
    const Extract extract = extractFrom(html);

    const struct {
        const char* list;
        std::size_t size;
        std::size_t capacity;
    } lists[] = {
        {"links", extract.links.size(), extract.links.capacity()},
        {"images", extract.images.size(), extract.images.capacity()},
        {"headings", extract.headings.size(), extract.headings.capacity()},
        {"hreflang", extract.hreflang.size(), extract.hreflang.capacity()},
        {"resources", extract.resources.size(), extract.resources.capacity()},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        EXPECT_GE(list.size, count);
        EXPECT_EQ(list.capacity, list.size);
    }
}

} // namespace
} // namespace vantorel
