#include <VantorelCore/PageFacts/HrefForm.h>
#include <VantorelCore/PageFacts/ScriptNavigation.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(HrefForm, Classifies) {
    using Form = decltype(HrefForm::form);
    const std::vector<std::pair<std::string, Form>> cases{
        {"  #  ", HrefForm::EmptyFragment{}},
        {"#!", HrefForm::EmptyFragment{}},
        {"#/", HrefForm::EmptyFragment{}},
        {"#\n/", HrefForm::EmptyFragment{}},
        {"#!/", HrefForm::HashRoute{"#!/"}},
        {"#//x", HrefForm::HashRoute{"#//x"}},
        {"#/a", HrefForm::HashRoute{"#/a"}},
        {"/shop#!/item", HrefForm::HashRoute{"#!/item"}},
        {"JavaScript:void(0)", HrefForm::JavaScript{"void(0)"}},
        {"java\tscript:go('/a')", HrefForm::JavaScript{"go('/a')"}},
        {" javascript: Go() ", HrefForm::JavaScript{" Go()"}},
        {"javascript:", HrefForm::JavaScript{""}},
        {"JAVASCRIPT:\u00E9", HrefForm::JavaScript{"\u00E9"}},
        {"javascript", HrefForm::Other{}},
        // A combining mark makes the colon part of a larger character.
        {"javascript:\u0301x", HrefForm::Other{}},
        {"page#x", HrefForm::Other{}},
        {"#ab", HrefForm::Other{}},
        {"", HrefForm::Other{}},
        {"/a", HrefForm::Other{}},
        {"jump.html", HrefForm::Other{}},
        {"../up/x.html", HrefForm::Other{}},
        {"../app#!/item", HrefForm::HashRoute{"#!/item"}},
        {"os.html#os.walk", HrefForm::Other{}},
        {"app#\n/route", HrefForm::HashRoute{"#/route"}},
        {"page#", HrefForm::Other{}},
        {"Jav\nascript:x()", HrefForm::JavaScript{"x()"}},
    };
    for (const auto& [href, expected] : cases)
        EXPECT_EQ(HrefForm(href).form, expected) << href;
}

TEST(ScriptNavigation, FindsTheFirstNavigationLiteral) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"window.location.href = '/next'", "/next"},
        {"location.replace(\"/a\")", "/a"},
        {"Location.Assign( `/b` )", "/b"},
        {"document.location='/c'; window.open('/d')", "/c"},
        {"window.open (  '/popup', '_blank')", "/popup"},
        {"if (location == '/a') {}", std::nullopt},
        {"mylocation = '/a'", std::nullopt},
        {"$location('/a')", std::nullopt},
        {"_location('/a')", std::nullopt},
        {"\xC3\xA9location='/a'", std::nullopt},
        {"window.open(`/x/${id}`)", std::nullopt},
        {"location='  '", std::nullopt},
        {"location = x; location = '/later'", "/later"},
        {"location='it\\'s'", "it's"},
        {"location=\"/a\\\\b\"", "/a\\b"},
        {"location = '/unterminated", std::nullopt},
        {"go()", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(ScriptNavigation::targets(script), expected) << script;

    const std::string padding(4096 - std::string_view("location='/a'").size(), ' ');
    EXPECT_EQ(ScriptNavigation::targets(padding + "location='/a'"), "/a");
    EXPECT_EQ(ScriptNavigation::targets(padding + " location='/a'"), std::nullopt);
}

TEST(ScriptNavigation, PageTargetsOfDataAttributes) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"/products", true},
        {"products/shoes", true},
        {"example.com/x", false},
        {"shop.php", true},
        {"shop", false},
        {"?page=2", true},
        {"?", false},
        {"/api/items", false},
        {"./api/x", false},
        {"mailto:x", false},
        {"javascript:go('/a')", false},
        {"/a b", false},
        {"/a?q=a b", true},
        {" HTTPS://Example.com ", true},
        {"", false},
        {"<b>", false},
        {"{\"a\":1}", false},
        {"#top", false},
        {"about.HTML", true},
        {"logo.png", false},
        {"../up", true},
        {"_private/page", true},
        {"a:b/c", false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ScriptNavigation::looksLikePageTarget(value), expected) << value;
}

TEST(ScriptNavigation, AssetURLs) {
    const auto asset = [](std::string_view text, bool includingScripts) {
        const auto url = URL::parse(text);
        EXPECT_TRUE(url) << text;
        return url && ScriptNavigation::isAssetURL(*url, includingScripts);
    };
    EXPECT_FALSE(asset("https://example.com/app.js", false));
    EXPECT_TRUE(asset("https://example.com/app.js", true));
    EXPECT_TRUE(asset("https://example.com/logo.PNG", false));
    EXPECT_TRUE(asset("https://example.com/img/logo.png?v=2", false));
    EXPECT_TRUE(asset("https://example.com/data.json", true));
    EXPECT_FALSE(asset("https://example.com/data.json", false));
    EXPECT_FALSE(asset("https://example.com/png", true));
    EXPECT_FALSE(asset("https://example.com/", true));
    EXPECT_FALSE(asset("https://example.com/page.html", true));
    EXPECT_TRUE(asset("https://example.com/fonts/a%2Ewoff2", false));
}

} // namespace
} // namespace vantorel
