#include <VantorelCrawler/HTML/InlineCSS.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel::InlineCSS {
namespace {

using Kind = HTTPSubresource::Kind;

struct CSSCase {
    std::string css;
    std::vector<Reference> references;
};

void expectReferences(bool isStyleAttribute, const std::vector<CSSCase>& cases) {
    for (const auto& [css, expected] : cases) {
        const auto found = references(css, isStyleAttribute);
        ASSERT_EQ(found.size(), expected.size()) << css;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].value, expected[i].value) << css;
            EXPECT_EQ(found[i].kind, expected[i].kind) << css;
            EXPECT_EQ(found[i].place, expected[i].place) << css;
        }
    }
}

TEST(InlineCSS, ReadsImagesOfStyleAttributes) {
    expectReferences(
        true,
        {
            {"background: url(a.png); color: red", {{"a.png", Kind::cssImage, "background"}}},
            {"BACKGROUND-IMAGE: URL( \"p.png\" )", {{"p.png", Kind::cssImage, "background-image"}}},
            {"cursor:url(c.cur),auto;list-style:url('l.png')",
             {{"c.cur", Kind::cssImage, "cursor"}, {"l.png", Kind::cssImage, "list-style"}}},
            // Only the image properties count.
            {"mask-image: url(m.png); --x: url(x.png); -webkit-box-reflect: url(r.png)", {}},
            // A url( nested in another function is not a top-level image.
            {"background: image-set(url(a.png) 1x, \"b.png\" 2x)", {}},
            {"background: linear-gradient(red, blue), url(g.png)",
             {{"g.png", Kind::cssImage, "background"}}},
            // @import counts only in a style element.
            {"@import url(i.css)", {}},
            {"background: url()", {{"", Kind::cssImage, "background"}}}, // the caller skips it
        });
}

TEST(InlineCSS, ReadsImagesInsideRulesOfStyleElements) {
    expectReferences(
        false,
        {
            {"background: url(a.png)", {}}, // a declaration outside any rule
            {"body { background: url(a.png) }", {{"a.png", Kind::cssImage, "background"}}},
            {"body{background-image:url(\"p.png\")}",
             {{"p.png", Kind::cssImage, "background-image"}}},
            {"@media screen { a:hover { cursor: url(c.cur) } }",
             {{"c.cur", Kind::cssImage, "cursor"}}},
            {"a { color: red; content: url(x.svg); }", {{"x.svg", Kind::cssImage, "content"}}},
            // Unbalanced braces are tolerated.
            {"} a { border-image: url(b.png)", {{"b.png", Kind::cssImage, "border-image"}}},
            // A semicolon in a selector does not end the rule's prelude.
            {"a; b { list-style-image: url(l.png) }",
             {{"l.png", Kind::cssImage, "list-style-image"}}},
        });
}

TEST(InlineCSS, ReadsFontFaceSources) {
    expectReferences(
        false, {
                   {"@font-face { src: url(a.woff2) format(\"woff2\"), url(a.woff); background: "
                    "url(b.png) }",
                    {{"a.woff2", Kind::font, "@font-face"}, {"a.woff", Kind::font, "@font-face"}}},
                   {"@FONT-FACE{SRC:url('q.ttf')}", {{"q.ttf", Kind::font, "@font-face"}}},
                   {"@font-face { font-family: x } a { src: url(n.woff) }", {}},
               });
}

TEST(InlineCSS, ReadsImportsBeforeTheFirstRuleOnly) {
    expectReferences(
        false,
        {
            {"@import \"a.css\";", {{"a.css", Kind::cssImport, "@import"}}},
            {"@import url(b.css) screen;", {{"b.css", Kind::cssImport, "@import"}}},
            {"@import url(\"c.css\");", {{"c.css", Kind::cssImport, "@import"}}},
            {"@charset \"utf-8\"; @import 'd.css';", {{"d.css", Kind::cssImport, "@import"}}},
            // One reference per @import, however many URLs it names.
            {"@import url(e.css) \"f.css\";", {{"e.css", Kind::cssImport, "@import"}}},
            {"a{} @import \"g.css\";", {}},
            {"@namespace svg url(http://www.w3.org/2000/svg); @import \"h.css\";", {}},
            {"@media print { @import \"i.css\"; }", {}},
        });
}

TEST(InlineCSS, TokenizesStringsURLsAndEscapes) {
    expectReferences(
        true,
        {
            {"background: url(a\\20 b.png)", {{"a b.png", Kind::cssImage, "background"}}},
            {"background: url(\"a\\\"b\")", {{"a\"b", Kind::cssImage, "background"}}},
            {"background: url('a\\\nb')", {{"ab", Kind::cssImage, "background"}}}, // continuation
            {"background: url(\\0)", {{"\uFFFD", Kind::cssImage, "background"}}},
            {"background: url(\\110000)", {{"\uFFFD", Kind::cssImage, "background"}}},
            {"b\\61 ckground: url(e.png)", {{"e.png", Kind::cssImage, "background"}}},
            // A bad url contributes nothing; scanning goes on after its ")".
            {"background: url(two words); cursor: url(ok.cur)",
             {{"ok.cur", Kind::cssImage, "cursor"}}},
            {"background: url(a\"b); cursor: url(\\)x)", {{")x", Kind::cssImage, "cursor"}}},
            // A bad string (a raw newline) is not a url argument.
            {"background: url(\"a\nb\")", {}},
            // Comments and the HTML comment markers are skipped.
            {"<!-- background/*x*/: url(c.png) -->", {{"c.png", Kind::cssImage, "background"}}},
            // Unterminated texts end at the end.
            {"background: url(u.png", {{"u.png", Kind::cssImage, "background"}}},
            {"background: url('s.png", {{"s.png", Kind::cssImage, "background"}}},
            {"background: /* open url(x.png)", {}},
        });
}

} // namespace
} // namespace vantorel::InlineCSS
