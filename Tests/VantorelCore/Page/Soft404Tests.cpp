#include <Tests/VantorelCore/SiteModel/SiteModelFixtures.h>
#include <VantorelCore/Page/Soft404.h>
#include <VantorelCore/Text/Unicode.h>

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>

namespace vantorel {
namespace {

#include <VantorelCore/Page/Soft404Tables.inc>

TEST(Soft404, Fold) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Page NOT found!", "page not found"},
        {"B\u0142\u0105d 404", "blad 404"}, // Błąd
        {"Seite nicht gefunden \u2013 404", "seite nicht gefunden 404"},
        {"Stra\u00DFe", "strasse"},
        {"\u00C6r\u00F8 \u0152uvre \u0110\u0131", "aero oeuvre di"}, // Ærø Œuvre Đı
        {"We can\u2019t find that page", "we can t find that page"},
        {"\uFF30\uFF21\uFF27\uFF25\u3000\uFF2E\uFF2F\uFF34", "page not"}, // full-width
        {"  --  ", ""},
        {"", ""},
        {"Seite_nicht__gefunden", "seite nicht gefunden"},
        {"\u0421\u0422\u0420\u0410\u041D\u0418\u0426\u0410", "\u0441\u0442\u0440\u0430\u043D\u0438"
                                                             "\u0446\u0430"}, // СТРАНИЦА
    };
    for (const auto& c : cases)
        EXPECT_EQ(Soft404::fold(c.text), c.folded) << c.text;
}

// Composed and decomposed Hangul fold alike, and both keep the composed
// form the phrase table is written in.
TEST(Soft404, FoldKeepsComposedScriptsComparable) {
    const std::string composed =
        "\uD398\uC774\uC9C0\uB97C \uCC3E\uC744 \uC218 \uC5C6\uC2B5\uB2C8\uB2E4";
    const std::string decomposed = Text::nfd(composed);
    ASSERT_NE(composed, decomposed);
    EXPECT_EQ(Soft404::fold(decomposed), composed);
    EXPECT_TRUE(Soft404::isErrorText(composed));
    EXPECT_TRUE(Soft404::isErrorText(decomposed));
    EXPECT_TRUE(Soft404::isErrorText("\uC624\uB958 404")); // 오류 404: error words only
    EXPECT_TRUE(Soft404::isErrorText(Text::nfd("\uC624\uB958 404")));
}

TEST(Soft404, ErrorTexts) {
    const struct {
        const char* text;
        bool isError;
    } cases[] = {
        {"Error 404", true},
        {"404", true},
        {"Oops! Page not found", true},
        {"Sorry \u2013 page not found", true},
        {"Seite nicht gefunden (404)", true},
        {"Blad 404", true},
        {"B\u0142\u0105d 404", true},
        {"Fehler: Seite nicht gefunden", true},
        {"404 Not Found", true},
        {"HTTP 404", true},
        {"Erreur 404 \u2013 Page introuvable", true},
        {"P\u00E1gina no encontrada", true},
        {"\u041E\u0448\u0438\u0431\u043A\u0430 404", true}, // Ошибка 404
        {"\u30A8\u30E9\u30FC 404", true},                   // エラー 404
        {"\u03A3\u03B5\u03BB\u03AF\u03B4\u03B1 \u03B4\u03B5\u03BD \u03B2\u03C1\u03AD\u03B8\u03B7"
         "\u03BA\u03B5",
         false}, // "Σελίδα δεν βρέθηκε" lacks the article of the phrase
        {"\u0397 \u03C3\u03B5\u03BB\u03AF\u03B4\u03B1 \u03B4\u03B5\u03BD \u03B2\u03C1\u03AD\u03B8"
         "\u03B7\u03BA\u03B5",
         true}, // Η σελίδα δεν βρέθηκε
        {"Error", false},
        {"Oops", false},
        {"Fehler", false},
        {"404 Error Page", false},
        {"Not found anywhere else", false},
        {"Page not found | Shop", false}, // the whole text only; parts are looksLikeError's
        {"", false},
        {"!!!", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Soft404::isErrorText(c.text), c.isError) << c.text;
}

TEST(Soft404, EveryPhraseReadsAsAnErrorText) {
    for (std::string_view phrase : soft404ErrorPhrases) {
        const std::string text(phrase);
        EXPECT_TRUE(Soft404::isErrorText(text)) << text;
        EXPECT_TRUE(Soft404::isErrorText(Text::nfd(text))) << text;
        EXPECT_TRUE(Soft404::isErrorText(Text::uppercased(text))) << text;
        EXPECT_TRUE(Soft404::looksLikeError("404 | " + text)) << text;
        EXPECT_TRUE(Soft404::looksLikeError(text + " | Example Shop")) << text;
    }
    for (std::string_view word : soft404ErrorWords)
        EXPECT_TRUE(Soft404::isErrorText(std::string(word) + " 404")) << word;
}

TEST(Soft404, TitlesAndHeadingsWithSeparators) {
    const struct {
        const char* text;
        bool looksLikeError;
    } cases[] = {
        {"Page not found | Example Shop", true},
        {"Example Shop \u2014 Seite nicht gefunden", true},
        {"\u30DA\u30FC\u30B8\u304C\u898B\u3064\u304B\u308A\u307E\u305B\u3093\uFF5C\u30B7\u30E7"
         "\u30C3\u30D7",
         true}, // ページが見つかりません｜ショップ (full-width bar)
        {"\uFF8D\uFF9F\uFF70\uFF7C\uFF9E\u304C\u898B\u3064\u304B\u308A\u307E\u305B\u3093", true},
        // ﾍﾟｰｼﾞが見つかりません: half-width katakana
        {"\uFF30\uFF41\uFF47\uFF45 \uFF4E\uFF4F\uFF54 \uFF46\uFF4F\uFF55\uFF4E\uFF44", true},
        // Ｐａｇｅ ｎｏｔ ｆｏｕｎｄ
        {"Shop: 404", true},
        {"[404] Example", true},
        {"Welcome | Example Shop", false},
        {"Contact \u00B7 Not found anywhere else", false},
        {"Error | Example", false},
        {"|||", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Soft404::looksLikeError(c.text), c.looksLikeError) << c.text;
}

using Signal = Soft404Signal;
using Signals = std::vector<Soft404Signal>;
using testing::htmlPage;

constexpr const char* pageURL = "https://example.com/products/42";

PageSnapshot shortPage(const char* title, std::int64_t textLength = 900) {
    auto page = htmlPage(pageURL);
    page.title = title;
    page.textLength = textLength;
    page.contentHash = "page-hash";
    return page;
}

MissingPageTemplate templateOf(std::string origin, std::string hash,
                               EvidenceSource source = EvidenceSource::rawHTML) {
    return {std::move(origin), "https://example.com/vantorel-missing-page-x", 404, std::move(hash),
            source};
}

Signals signalsOf(const PageSnapshot& page,
                  const std::vector<MissingPageTemplate>& templates = {}) {
    const auto assessment = Soft404::assess(page, templates);
    return assessment ? assessment->signals : Signals{};
}

TEST(Soft404, AssessedPages) {
    auto longPage = shortPage("Page not found", 2000);
    auto unrecordedLength = shortPage("Page not found");
    unrecordedLength.textLength.reset();
    auto errorHeading = shortPage("Example Shop");
    errorHeading.headings = {{2, "Oops"}, {1, "Welcome"}, {1, "404 \u2013 Not found"}};
    auto noindex = shortPage("Page not found");
    noindex.robotsMetaTags = std::vector{testing::robotsMeta("noindex", "googlebot")};
    auto servedNoindex = testing::rendered(shortPage("Page not found"));
    servedNoindex.raw->robotsMetaTags = std::vector{testing::robotsMeta("none")};
    auto notFound = shortPage("Page not found");
    notFound.statusCode = 404;
    auto pdf = shortPage("Page not found");
    pdf.contentType = "application/pdf";
    auto xhtml = shortPage("Page not found");
    xhtml.contentType = "application/xhtml+xml";
    auto scriptNavigated = shortPage("Page not found");
    scriptNavigated.renderedURL = "https://example.com/elsewhere";

    const struct {
        const char* name;
        PageSnapshot page;
        Signals signals;
    } cases[] = {
        {"short page with an error title", shortPage("Page not found"), {Signal::errorTitle}},
        {"German error title", shortPage("Fehler: Seite nicht gefunden"), {Signal::errorTitle}},
        {"ordinary title", shortPage("Fehler"), {}},
        {"long page: title not looked at", longPage, {}},
        {"text length not recorded", unrecordedLength, {}},
        {"first error heading of level 1", errorHeading, {Signal::errorHeading}},
        {"noindex", noindex, {}},
        {"noindex in the served HTML", servedNoindex, {}},
        {"404", notFound, {}},
        {"PDF", pdf, {}},
        {"XHTML", xhtml, {Signal::errorTitle}},
        {"script navigated away", scriptNavigated, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(signalsOf(c.page), c.signals) << c.name;

    const auto assessment = Soft404::assess(errorHeading, {});
    ASSERT_TRUE(assessment);
    EXPECT_EQ(assessment->heading, "404 \u2013 Not found");
    EXPECT_EQ(assessment->title, std::nullopt);
    EXPECT_EQ(assessment->textLength, 900);
}

TEST(Soft404, EmptyRenderedPages) {
    auto empty = testing::rendered(shortPage("Example", 12));
    auto withImage = empty;
    withImage.images.push_back(PageSnapshot::Image{.src = "https://example.com/a.png"});
    auto renderFailed = empty;
    renderFailed.renderError = "Rendering timed out.";
    auto unrendered = shortPage("Example", 0);
    auto twentyCharacters = testing::rendered(shortPage("Example", 20));
    auto unrecorded = empty;
    unrecorded.textLength.reset();

    EXPECT_TRUE(Soft404::isEmptyRenderedPage(empty));
    EXPECT_TRUE(Soft404::isEmptyRenderedPage(testing::rendered(shortPage("Example", 19))));
    EXPECT_FALSE(Soft404::isEmptyRenderedPage(withImage));
    EXPECT_FALSE(Soft404::isEmptyRenderedPage(renderFailed));
    EXPECT_FALSE(Soft404::isEmptyRenderedPage(unrendered));
    EXPECT_FALSE(Soft404::isEmptyRenderedPage(twentyCharacters));
    EXPECT_FALSE(Soft404::isEmptyRenderedPage(unrecorded));
    EXPECT_EQ(signalsOf(empty), Signals{Signal::emptyRenderedPage});
    EXPECT_EQ(signalsOf(testing::rendered(shortPage("Page not found", 5))),
              (Signals{Signal::errorTitle, Signal::emptyRenderedPage}));
}

TEST(Soft404, TemplateMatches) {
    const auto same = templateOf("https://example.com/", "page-hash");
    const auto rendered =
        templateOf("https://example.com/", "page-hash", EvidenceSource::renderedHTML);
    const auto otherOrigin = templateOf("https://shop.example.com/", "page-hash");
    const auto otherHash = templateOf("https://example.com/", "other");

    // A match makes the title count on a long page, too.
    auto longErrorPage = shortPage("404", 5000);
    const auto assessment = Soft404::assess(longErrorPage, {otherHash, same, rendered});
    ASSERT_TRUE(assessment);
    EXPECT_EQ(assessment->signals,
              (Signals{Signal::errorTitle, Signal::matchesMissingPageResponse}));
    EXPECT_EQ(assessment->title, "404");
    EXPECT_EQ(assessment->matchedTemplate, same);

    auto longPage = shortPage("Our products", 5000);
    EXPECT_EQ(signalsOf(longPage, {same}), Signals{Signal::matchesMissingPageResponse});
    EXPECT_EQ(signalsOf(longPage, {rendered}), Signals{});
    EXPECT_EQ(signalsOf(longPage, {otherOrigin}), Signals{});
    EXPECT_EQ(signalsOf(testing::rendered(longPage), {same, rendered}),
              Signals{Signal::matchesMissingPageResponse});
    EXPECT_EQ(Soft404::assess(testing::rendered(longPage), {same, rendered})->matchedTemplate,
              rendered);
    auto withoutHash = longPage;
    withoutHash.contentHash.reset();
    EXPECT_EQ(signalsOf(withoutHash, {same}), Signals{});
    auto unrecordedLength = shortPage("Page not found");
    unrecordedLength.textLength.reset();
    EXPECT_EQ(signalsOf(unrecordedLength, {same}),
              (Signals{Signal::errorTitle, Signal::matchesMissingPageResponse}));
}

TEST(Soft404, UsableTemplates) {
    const auto startURL = *URL::parse("https://Example.com");
    auto home = htmlPage("https://example.com/");
    home.contentHash = "home";
    const auto homeTemplate = templateOf("https://example.com/", "home");
    const auto renderedHomeTemplate =
        templateOf("https://example.com/", "home", EvidenceSource::renderedHTML);
    const auto errorTemplate = templateOf("https://example.com/", "error");

    EXPECT_EQ(Soft404::usableTemplates({homeTemplate, errorTemplate, renderedHomeTemplate}, {home},
                                       startURL),
              (std::vector{errorTemplate, renderedHomeTemplate}));

    auto failedHome = home;
    failedHome.statusCode = 500;
    auto otherPage = home;
    otherPage.url = otherPage.finalURL = "https://example.com/about";
    auto plainHome = home;
    plainHome.contentType = "text/plain";
    for (const auto& page : {failedHome, otherPage, plainHome})
        EXPECT_EQ(Soft404::usableTemplates({homeTemplate}, {page}, startURL),
                  std::vector{homeTemplate})
            << page.url;
}

} // namespace
} // namespace vantorel
