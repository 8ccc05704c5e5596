#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/PageFacts/MetaRefresh.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Parsed = MetaRefresh::Parsed;

std::optional<Parsed> refresh(std::int64_t delay, std::optional<std::string> url = std::nullopt) {
    return Parsed{.delay = delay, .url = std::move(url)};
}

TEST(MetaRefreshParse, DelayAndURL) {
    const std::vector<std::pair<std::string, std::optional<Parsed>>> cases{
        {"0; url=/a", refresh(0, "/a")},
        {"0;URL='/a'", refresh(0, "/a")},
        {"0; url = \"/a b\" more", refresh(0, "/a b")},
        {"5", refresh(5)},
        {"5;", refresh(5)},
        {"5; url=", refresh(5)},
        {"5; url=''", refresh(5)},
        {".5; url=/a", refresh(0, "/a")},
        {"5.9, /a", refresh(5, "/a")},
        {"5 /a", refresh(5, "/a")},
        {"  7\t;\n url=/x  ", refresh(7, "/x  ")},
        {"0; urlx=/a", refresh(0, "urlx=/a")},
        {"0; url", refresh(0, "url")},
        {"0; url   ", refresh(0, "url   ")},
        {"0; 'unterminated", refresh(0, "unterminated")},
        {"0; url='a'b'", refresh(0, "a")},
        {"99999999999", refresh(MetaRefresh::maxDelay)},
        {"00000000000000000001", refresh(1)},
        {"3000000000", refresh(MetaRefresh::maxDelay)},
        {"2147483647", refresh(2147483647)},
        {"0000", refresh(0)},
        {"1; url=/caf\xC3\xA9", refresh(1, "/caf\xC3\xA9")},
        {"1,url=foo", refresh(1, "foo")},
        {"1; URL=foo", refresh(1, "foo")},
        {"1; url=\"foo\"bar", refresh(1, "foo")},
        // Cases shared with the web-platform-tests meta refresh parsing table.
        {"1;;url=foo", refresh(1, ";url=foo")},
        {"1 x;url=foo", refresh(1, "x;url=foo")},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(MetaRefresh::parse(content), expected) << content;
}

TEST(MetaRefreshParse, ContentsThatDeclareNoRefresh) {
    for (const std::string content : {"", "   ", "abc", "-1", "5x", "1url=foo", "+1",
                                      "\xC2\xA0"
                                      "1",
                                      "; url=/a"})
        EXPECT_EQ(MetaRefresh::parse(content), std::nullopt) << content;
    EXPECT_EQ(MetaRefresh::parse(std::string(100000, '9')), refresh(MetaRefresh::maxDelay));
    EXPECT_EQ(MetaRefresh::parse("1; " + std::string(100000, '"')), refresh(1));
}

TEST(MetaRefresh, PermanenceAndJSON) {
    EXPECT_FALSE((MetaRefresh{.delay = 0}).isTemporary());
    EXPECT_TRUE((MetaRefresh{.delay = 3}).isTemporary());

    const MetaRefresh full{
        .delay = 2, .target = "https://example.com/b", .content = "2; url=/b", .inHead = true};
    const MetaRefresh reload{.delay = 30, .target = std::nullopt, .content = "30", .inHead = false};
    for (const auto& original : {full, reload})
        EXPECT_EQ(decodeStoredJSON<MetaRefresh>(writeJSON(original.toJSON())), original);
    EXPECT_FALSE(reload.toJSON().contains("target"));
    EXPECT_EQ(decodeStoredJSON<MetaRefresh>(
                  R"({"delay":30,"target":null,"content":"30","inHead":false,"z":0})"),
              reload);
    for (const char* bad :
         {R"({"target":"x","content":"","inHead":true})",
          R"({"delay":"0","content":"","inHead":true})", R"({"delay":0,"inHead":true})",
          R"({"delay":0,"content":"","inHead":"yes"})",
          R"({"delay":0,"target":5,"content":"","inHead":true})"})
        EXPECT_THROW(decodeStoredJSON<MetaRefresh>(bad), DecodeError) << bad;
}

TEST(MetaRefresh, DisplayLines) {
    const std::string page = "https://example.com/";
    const MetaRefresh away{
        .delay = 0, .target = "https://example.com/new", .content = "0; url=/new", .inHead = false};
    EXPECT_EQ(away.displayText("Served HTML", page),
              "Served HTML: after 0 s \u2192 https://example.com/new (permanent; in <body>)");
    const MetaRefresh later{
        .delay = 5, .target = "https://example.com/new", .content = "5; url=/new", .inHead = true};
    EXPECT_EQ(later.displayText("Rendered", page),
              "Rendered: after 5 s \u2192 https://example.com/new (temporary)");
    const MetaRefresh self{.delay = 0, .target = page, .content = "0", .inHead = true};
    EXPECT_EQ(self.displayText("Served HTML", page),
              "Served HTML: after 0 s \u2192 https://example.com/");
    const MetaRefresh reload{.delay = 30, .target = std::nullopt, .content = "30", .inHead = true};
    EXPECT_EQ(reload.displayText("Served HTML", page),
              "Served HTML: after 30 s reloads the page (\"30\")");
    const MetaRefresh longTarget{
        .delay = 1, .target = page + std::string(300, 'a'), .content = "", .inHead = true};
    EXPECT_EQ(longTarget.displayText("L", page), "L: after 1 s \u2192 " +
                                                     (page + std::string(300, 'a')).substr(0, 200) +
                                                     "\u2026 (320 characters) (temporary)");

    EXPECT_EQ(MetaRefresh::descriptions(page, reload, false, std::nullopt),
              std::vector<std::string>{reload.displayText("Served HTML", page)});
    EXPECT_EQ(MetaRefresh::descriptions(page, std::nullopt, false, std::nullopt),
              std::vector<std::string>{});
    EXPECT_EQ(MetaRefresh::descriptions(page, later, true, away),
              (std::vector<std::string>{away.displayText("Served HTML", page),
                                        later.displayText("Rendered", page)}));
    EXPECT_EQ(MetaRefresh::descriptions(page, later, true, std::nullopt),
              std::vector<std::string>{later.displayText("Rendered", page)});
}

TEST(MetaRefresh, WhichRefreshCountsAsTheRedirect) {
    const std::string page = "https://example.com/";
    const MetaRefresh away{
        .delay = 0, .target = "https://example.com/new", .content = "0; url=/new", .inHead = true};
    MetaRefresh awayInBody = away;
    awayInBody.inHead = false;
    const MetaRefresh self{.delay = 0, .target = page, .content = "0; url=/", .inHead = true};
    const MetaRefresh reload{.delay = 5, .target = std::nullopt, .content = "5", .inHead = true};
    using Source = EvidenceSource;
    using R = MetaRefreshRedirect;
    struct Case {
        std::string name;
        std::optional<MetaRefresh> analysed;
        bool rendered;
        std::optional<MetaRefresh> served;
        std::optional<R> expected;
    };
    const std::vector<Case> cases{
        {"unrendered redirect", away, false, std::nullopt, R{away, Source::rawHTML}},
        {"unrendered reload", reload, false, std::nullopt, std::nullopt},
        {"unrendered refresh to itself", self, false, std::nullopt, std::nullopt},
        {"the same in both", away, true, away, R{away, Source::rawHTML}},
        {"rendered only", away, true, std::nullopt, R{away, Source::renderedHTML}},
        {"rendered only, served reloads", away, true, reload, R{away, Source::renderedHTML}},
        {"served only", std::nullopt, true, away, R{away, Source::rawVsRendered}},
        {"served only, rendered to itself", self, true, away, R{away, Source::rawVsRendered}},
        {"both differ in placement", awayInBody, true, away, R{awayInBody, Source::rawVsRendered}},
        {"neither", reload, true, self, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metaRefreshRedirect(page, c.analysed, c.rendered, c.served), c.expected)
            << c.name;
}

} // namespace
} // namespace vantorel
