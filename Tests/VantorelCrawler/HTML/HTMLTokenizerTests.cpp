#include <Tests/Support/CommandOutput.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vantorel {
namespace {

// Tokens written compactly so a table row reads like the markup:
// <p class=[a] disabled>, <br/> (self-closing), </p>, {text}.
std::string describe(const HTMLTokenizer::Token& token) {
    return std::visit(Overloaded{
                          [](const HTMLTokenizer::StartTag& tag) {
                              std::string out = "<" + tag.name;
                              for (const auto& attribute : tag.attributes) {
                                  out += " " + attribute.name;
                                  if (attribute.value)
                                      out += "=[" + *attribute.value + "]";
                              }
                              return out + (tag.selfClosing ? "/>" : ">");
                          },
                          [](const HTMLTokenizer::EndTag& tag) { return "</" + tag.name + ">"; },
                          [](const HTMLTokenizer::Text& text) { return "{" + text.text + "}"; },
                      },
                      token);
}

std::vector<std::string> described(std::string_view document) {
    std::vector<std::string> result;
    for (const auto& token : HTMLTokenizer::tokens(document))
        result.push_back(describe(token));
    return result;
}

struct TokenCase {
    std::string_view document;
    std::vector<std::string> tokens;
};

void expectTokens(const std::vector<TokenCase>& cases) {
    for (const auto& [document, tokens] : cases)
        EXPECT_EQ(described(document), tokens) << document;
}

TEST(HTMLTokenizer, ReadsAttributes) {
    expectTokens({
        // The first occurrence of a name wins; names are lower-cased.
        {"<p class=a CLASS=b Id='x'>", {"<p class=[a] id=[x]>"}},
        // A bare attribute has no value; "=" before the bracket gives an empty one.
        {"<input disabled value=>", {"<input disabled value=[]>"}},
        {"<input value=", {"<input value=[]>"}},
        {"<a href = \"x y\" title='it''s'>", {"<a href=[x y] title=[it] 's'>"}},
        // An unquoted value runs to white space or ">", a slash included.
        {"<a href=/x/>t", {"<a href=[/x/]>", "{t}"}},
        // An unclosed quotation takes the rest of the input.
        {"<a title=\"open>rest", {"<a title=[open>rest]>"}},
        // The first byte always starts a name, "=" included.
        {"<a =x>", {"<a =x>"}},
        // Values are decoded, names never.
        {"<a href=\"?a=1&amp;b=2\" x&amp;y=1>", {"<a href=[?a=1&b=2] x&amp;y=[1]>"}},
        // A tag cut off by the end of the input is still a tag.
        {"<div class=x", {"<div class=[x]>"}},
        {"<DIV\tID=a\nCLASS=b>", {"<div id=[a] class=[b]>"}},
        {"<x\xC3\x84"
         "B \xC3\x96=1>",
         {"<x\xC3\xA4"
          "b \xC3\xB6=[1]>"}},            // Unicode lower-casing
        {"<\xC3\x84>", {"{<\xC3\x84>}"}}, // a tag name starts with an ASCII letter
    });
}

TEST(HTMLTokenizer, MarksOnlyASlashBeforeTheBracketAsSelfClosing) {
    expectTokens({
        {"<br/>", {"<br/>"}},
        {"<br />", {"<br/>"}},
        {"<br/ >", {"<br>"}},
        {"<br / >", {"<br>"}},
        {"<img src=a / alt=b>", {"<img src=[a] alt=[b]>"}}, // an attribute resets the flag
        // A self-closing raw-text tag reads no content.
        {"<script/><p>x</p>", {"<script/>", "<p>", "{x}", "</p>"}},
    });
}

TEST(HTMLTokenizer, ReadsRawTextUpToItsEndTag) {
    expectTokens({
        {"<script>if (a < b) x = \"</p>\";</SCRIPT >after",
         {"<script>", "{if (a < b) x = \"</p>\";}", "</script>", "{after}"}},
        // A longer name with the same start does not close; a slash or attributes do.
        {"<script>a</scripts>b</script/>c", {"<script>", "{a</scripts>b}", "</script>", "{c}"}},
        {"<style>x</style id=1>y", {"<style>", "{x}", "</style>", "{y}"}},
        // Nothing inside is markup: comments and tags are content.
        {"<xmp><!-- <b> --></xmp>", {"<xmp>", "{<!-- <b> -->}", "</xmp>"}},
        // Content and end tag come even when empty or never closed.
        {"<script></script>", {"<script>", "{}", "</script>"}},
        {"<textarea>rest <b>", {"<textarea>", "{rest <b>}", "</textarea>"}},
        {"<iframe src=x>", {"<iframe src=[x]>", "{}", "</iframe>"}},
        {"<script>x</scrip", {"<script>", "{x</scrip}", "</script>"}},
        // An end tag at the very end needs nothing after its name.
        {"<noframes>x</noframes", {"<noframes>", "{x}", "</noframes>"}},
        // Only title and textarea have their references decoded.
        {"<title>Fish &amp; Chips</title>", {"<title>", "{Fish & Chips}", "</title>"}},
        {"<style>a&amp;b</style>", {"<style>", "{a&amp;b}", "</style>"}},
        {"<textarea>&lt;b&gt;</textarea>", {"<textarea>", "{<b>}", "</textarea>"}},
        {"<noembed>&lt;</noembed>", {"<noembed>", "{&lt;}", "</noembed>"}},
    });
}

TEST(HTMLTokenizer, SkipsCommentsDeclarationsAndBogusEndTags) {
    expectTokens({
        {"<!-- a -->x<!DOCTYPE html>y<?xml version=\"1.0\"?>z", {"{x}", "{y}", "{z}"}},
        {"a</>b</ x>c", {"{a}", "{b}", "{c}"}},
        // The closer is looked for after the opener, so "<!-->" stays open.
        {"<!-->x-->y", {"{y}"}},
        {"<!--->x-->y", {"{y}"}},
        {"<!---->y", {"{y}"}},
        {"<!-- never closed <p>", {}},
        {"<!doctype", {}},
        {"</p attr=1>x", {"</p>", "{x}"}},
        {"</P", {"</p>"}},
    });
}

TEST(HTMLTokenizer, KeepsLessThanSignsThatOpenNoTag) {
    expectTokens({
        {"1 < 2 <3", {"{1 < 2 <3}"}},
        {"a<", {"{a<}"}},
        {"<", {"{<}"}},
        {"a</", {"{a}"}}, // "</" at the very end is dropped
        {"a<=b<-c", {"{a<=b<-c}"}},
        {"x <b>y", {"{x }", "<b>", "{y}"}},
    });
}

TEST(HTMLTokenizer, DecodesCharacterReferences) {
    const struct {
        std::string_view text;
        std::string_view decoded;
    } cases[] = {
        {"&#x41;&#X41;&#65;&#65", "AAAA"},
        {"&#65x", "Ax"}, // the semicolon may be missing
        {"&hellip;", "\u2026"},
        {"&#0;&#x110000;&#xD800;&#xDFFF;", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        // 0x80 to 0x9F are read as windows-1252; its five holes stay.
        {"&#x80;&#150;&#x81;&#x9d;&#159;&#160;", "\u20AC\u2013\u0081\u009D\u0178\u00A0"},
        {"&#123456789;", "&#123456789;"}, // nine digits
        {"&#x0010FFFF;", "\U0010FFFF"},   // eight digits fit
        {"&#;&#x;&#", "&#;&#x;&#"},
        // The standard's whole table, and the legacy forms without ";".
        {"Informaci&oacute;n &hearts; &AMP;", "Informaci\u00F3n \u2665 &"},
        {"&CounterClockwiseContourIntegral;", "\u2233"},
        {"&NotEqualTilde;&fjlig;", "\u2242\u0338fj"},
        {"&copy 2024 &copy2024 &amp &ampx;", "\u00A9 2024 \u00A92024 & &x;"},
        {"&notin; &notit; &not", "\u2209 \u00ACit; \u00AC"}, // the longest name wins
        {"&hearts &lang &abcdefghijk; &Hellip;", "&hearts &lang &abcdefghijk; &Hellip;"},
        {"&amp;amp;", "&amp;"},
        {"&&amp;", "&&"},
        {"a & b", "a & b"},
        {"&Auml;&auml;&nbsp;&zwj;&rlm;", "\u00C4\u00E4\u00A0\u200D\u200F"},
        // References are found character by character: a combining mark makes
        // the "&" or the ";" part of a larger character.
        {"&\u0301amp;", "&\u0301amp;"},
        {"&amp;\u0301", "&;\u0301"}, // the legacy "&amp" without its ";"
        {"&hearts;\u0301", "&hearts;\u0301"},
        {"&#65;\u0301", "A;\u0301"},
        {"&#x4\u0301", "&#x4\u0301"},   // the digit is part of a larger character
        {"\u0600&amp;", "\u0600&amp;"}, // a prepended mark joins the ampersand
        {"\u00E9&amp;", "\u00E9&"},
    };
    for (const auto& [text, decoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HTMLTokenizer::decodingEntities(text), decoded);
    }

    // In attribute values a legacy reference before "=" or a letter or digit
    // stays as written, so query parameters survive.
    expectTokens({
        {"<a href=\"?a=1&copy=2&amp;b=3&not;x&ampy&lang=en\" title=\"&copy 2024&reg\">",
         {"<a href=[?a=1&copy=2&b=3\u00ACx&ampy&lang=en] title=[\u00A9 2024\u00AE]>"}},
        {"<p>?a=1&copy=2</p>", {"<p>", "{?a=1\u00A9=2}", "</p>"}},
        {"<title>&copy=&amp</title>", {"<title>", "{\u00A9=&}", "</title>"}},
    });
}

// The committed table is the HTML standard's, as Python's html.entities
// holds it: every name decodes to its characters.
TEST(HTMLTokenizer, KnowsEveryNamedCharacterReferenceOfTheStandard) {
    const char* script = "import html.entities\n"
                         "for name, value in html.entities.html5.items():\n"
                         "    print(name, value.encode('utf-8').hex())\n";
    const std::string output = testing::commandOutput({"/usr/bin/python3", "-c", script});
    std::map<std::string, std::string> standard;
    std::istringstream lines(output);
    for (std::string name, hex; lines >> name >> hex;) {
        std::string characters;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            characters += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        standard.emplace(name, characters);
    }
    ASSERT_EQ(standard.size(), 2231u);

    std::map<std::string, std::string> committed;
    for (const auto& entity : HTMLTokenizer::namedEntities)
        committed.emplace(entity.name, entity.characters);
    EXPECT_EQ(committed, standard);
    EXPECT_TRUE(std::is_sorted(HTMLTokenizer::namedEntities.begin(),
                               HTMLTokenizer::namedEntities.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));

    for (const auto& [name, characters] : standard) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HTMLTokenizer::decodingEntities("&" + name), characters);
    }
}

TEST(HTMLTokenizer, ReplacesInvalidUTF8) {
    expectTokens({
        {"a\xFF\xFE"
         "b",
         {"{a\uFFFD\uFFFDb}"}},
        {"<p title=\"\xC3\">\xE2\x82", {"<p title=[\uFFFD]>", "{\uFFFD}"}},
        {"<p\xFF>", {"<p\uFFFD>"}},
        {"<script>\xC0\xAF</script>", {"<script>", "{\uFFFD\uFFFD}", "</script>"}},
    });
}

TEST(HTMLTokenizer, GivesTheByteRangeOfEachToken) {
    const std::string_view document = "ab<script>x</script><!-- c --><p id=1>";
    HTMLTokenizer tokenizer(document);
    struct Range {
        std::string token;
        std::size_t start;
        std::size_t end;
    };
    std::vector<Range> ranges;
    while (auto token = tokenizer.next())
        ranges.push_back({describe(*token), tokenizer.tokenStart(), tokenizer.index()});

    const std::vector<std::tuple<std::string, std::size_t, std::size_t>> expected{
        {"{ab}", 0, 2},       {"<script>", 2, 20},    // the whole element
        {"{x}", 2, 20},                               // pending tokens move nothing
        {"</script>", 2, 20}, {"<p id=[1]>", 30, 38}, // the comment before it is skipped
    };
    ASSERT_EQ(ranges.size(), expected.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(ranges[i].token, std::get<0>(expected[i]));
        EXPECT_EQ(ranges[i].start, std::get<1>(expected[i])) << ranges[i].token;
        EXPECT_EQ(ranges[i].end, std::get<2>(expected[i])) << ranges[i].token;
    }
    EXPECT_FALSE(tokenizer.next());
    EXPECT_FALSE(tokenizer.next());
}

// Views of one token stay valid together, however many of its pieces had
// to be decoded (upper-case names, references, invalid bytes).
TEST(HTMLTokenizer, ViewsOfOneTokenHoldTogether) {
    std::string document = "<P";
    for (int i = 0; i < 40; ++i)
        document += " A" + std::to_string(i) + "=&lt;" + std::to_string(i) + "&gt;";
    document += " plain=as-is bad=\xFF>T&amp;\xFE<TITLE>a&amp;b</TITLE>";
    HTMLTokenizer tokenizer(document);

    const auto first = tokenizer.nextView();
    ASSERT_TRUE(first && std::holds_alternative<HTMLTokenizer::StartTagView>(*first));
    const auto& tag = std::get<HTMLTokenizer::StartTagView>(*first);
    EXPECT_EQ(tag.name, "p");
    ASSERT_EQ(tag.attributes.size(), 42u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(tag.attributes[i].name, "a" + std::to_string(i));
        EXPECT_EQ(tag.attributes[i].value, "<" + std::to_string(i) + ">");
    }
    EXPECT_EQ(tag.attributes[40], (HTMLTokenizer::AttributeView{"plain", "as-is"}));
    EXPECT_EQ(tag.attributes[41], (HTMLTokenizer::AttributeView{"bad", "\uFFFD"}));

    std::vector<std::string> rest;
    while (auto token = tokenizer.next())
        rest.push_back(describe(*token));
    EXPECT_EQ(rest, (std::vector<std::string>{"{T&\uFFFD}", "<title>", "{a&b}", "</title>"}));
}

TEST(HTMLTokenizer, StaysLinearOnHostileTags) {
    // 100,000 repetitions of one attribute, then 100,000 distinct ones.
    std::string repeated = "<p";
    for (int i = 0; i < 100000; ++i)
        repeated += " a=" + std::to_string(i);
    repeated += ">";
    auto tokens = HTMLTokenizer::tokens(repeated);
    ASSERT_EQ(tokens.size(), 1u);
    const auto& tag = std::get<HTMLTokenizer::StartTag>(tokens[0]);
    ASSERT_EQ(tag.attributes.size(), 1u);
    EXPECT_EQ(tag.attributes[0].value, "0");

    std::string distinct = "<p";
    for (int i = 0; i < 100000; ++i)
        distinct += " a" + std::to_string(i % 50000) + "=" + std::to_string(i);
    distinct += ">";
    tokens = HTMLTokenizer::tokens(distinct);
    const auto& many = std::get<HTMLTokenizer::StartTag>(tokens.at(0));
    ASSERT_EQ(many.attributes.size(), 50000u);
    EXPECT_EQ(many.attributes[49999].name, "a49999");
    EXPECT_EQ(many.attributes[49999].value, "49999"); // the first occurrence, not 99999

    // Raw text full of near-miss end tags.
    std::string script = "<script>";
    for (int i = 0; i < 100000; ++i)
        script += "</scrip<";
    script += "</script>";
    tokens = HTMLTokenizer::tokens(script);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(std::get<HTMLTokenizer::Text>(tokens[1]).text.size(), 800000u);
}

TEST(HTMLTokenizer, ReadsAttributeHelpers) {
    const auto tokens = HTMLTokenizer::tokens("<input disabled value='' name=q>");
    const auto& attributes = std::get<HTMLTokenizer::StartTag>(tokens[0]).attributes;
    EXPECT_EQ(HTMLTokenizer::attributeValue("name", attributes), "q");
    EXPECT_EQ(HTMLTokenizer::attributeValue("value", attributes), "");
    EXPECT_EQ(HTMLTokenizer::attributeValue("disabled", attributes), std::nullopt);
    EXPECT_TRUE(HTMLTokenizer::hasAttribute("disabled", attributes));
    EXPECT_FALSE(HTMLTokenizer::hasAttribute("type", attributes));
}

} // namespace
} // namespace vantorel
