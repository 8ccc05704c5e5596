#include <VantorelCore/Agents/LlmsTxtSummary.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

LlmsTxtSummary summarize(std::string_view body,
                         std::optional<std::string_view> mediaType = "text/plain") {
    return LlmsTxtSummary::summarize(body, mediaType);
}

TEST(LlmsTxtSummary, ReadsAProposalShapedFile) {
    const auto summary = summarize("# Example Docs\n"
                                   "\n"
                                   "> A site about examples.\n"
                                   "\n"
                                   "Some notes.\n"
                                   "## Guides\n"
                                   "- [Start](https://example.com/start): the first steps\n"
                                   "* [More](/more)\n"
                                   "1. [Numbered](/n)\n"
                                   "- https://example.com/bare\n"
                                   "### Deeper heading\n"
                                   "## Optional\n"
                                   "+ [Extra](/extra)\n");
    EXPECT_EQ(summary.title, "Example Docs");
    EXPECT_TRUE(summary.hasSummary);
    EXPECT_EQ(summary.sections, (std::vector<std::string>{"Guides", "Optional"}));
    EXPECT_EQ(summary.sectionCount, 2);
    EXPECT_EQ(summary.linkCount, 3);
    EXPECT_TRUE(summary.hasMarkdownStructure);
    EXPECT_FALSE(summary.servedAsHTML);
    EXPECT_FALSE(summary.firstLine);
    EXPECT_FALSE(summary.firstLineLength);
    EXPECT_TRUE(summary.isRecognizedFormat());
}

TEST(LlmsTxtSummary, TellsHTMLAnswersApart) {
    const LlmsTxtSummary html{.servedAsHTML = true};
    EXPECT_EQ(summarize(" \n\r\n\t<!DOCTYPE html><html>", "text/plain"), html);
    EXPECT_EQ(summarize("\xEF\xBB\xBF<html>"), html);
    EXPECT_EQ(summarize("# Docs\n## A\n- [a](/a)\n", "text/html"), html);
    EXPECT_EQ(summarize("# Docs\n", "application/xhtml+xml"), html);
    // Only the media type as passed counts; a parameter left on it is another type.
    EXPECT_FALSE(summarize("# Docs\n", "text/html; charset=utf-8").servedAsHTML);
    EXPECT_FALSE(summarize("# Docs\n", std::nullopt).servedAsHTML);
    EXPECT_FALSE(html.isRecognizedFormat());
}

TEST(LlmsTxtSummary, EmptyBodyGivesTheEmptySummary) {
    EXPECT_EQ(summarize(""), LlmsTxtSummary{});
    EXPECT_EQ(summarize(" \n\t\n"), LlmsTxtSummary{});
}

struct TitleCase {
    std::string body;
    std::optional<std::string> title;
    bool hasSummary = false;
};

TEST(LlmsTxtSummary, TakesTheTitleOnlyFromTheFirstContentLine) {
    const std::vector<TitleCase> cases{
        {"\xEF\xBB\xBF# With BOM\n", "With BOM"},
        {"\n\n   #  Spaced  title \t\n", "Spaced  title"},
        {"# Title\n\n> Summary\n", "Title", true},
        {"# Title\nA paragraph.\n> Not the summary\n", "Title", false},
        {"# Title\r\n\r\n> Summary\r\n", "Title", true},
        {"#NoSpace\n", std::nullopt},
        {"# \n# Later\n", std::nullopt},
        {"Intro\n# Too late\n", std::nullopt},
        {"## Section first\n", std::nullopt},
        {"```\n# In fence\n```\n# After\n", std::nullopt},
        // A combining mark makes "#" another character.
        {"#\u0301 Title\n", std::nullopt},
        {"# Title\n## Section\n> quote\n", "Title", false},
    };
    for (const auto& c : cases) {
        const auto summary = summarize(c.body);
        EXPECT_EQ(summary.title, c.title) << c.body;
        EXPECT_EQ(summary.hasSummary, c.hasSummary) << c.body;
    }
}

TEST(LlmsTxtSummary, CountsSectionsBeyondTheNameLimit) {
    std::string body = "# Docs\n";
    for (int i = 1; i <= 25; ++i)
        body += "## Section " + std::to_string(i) + "\n";
    const auto summary = summarize(body);
    EXPECT_EQ(summary.sectionCount, 25);
    ASSERT_EQ(summary.sections.size(), 20u);
    EXPECT_EQ(summary.sections.front(), "Section 1");
    EXPECT_EQ(summary.sections.back(), "Section 20");
}

struct LinkCase {
    std::string lines;
    std::int64_t links;
};

TEST(LlmsTxtSummary, CountsOnlyLinkListItemsInsideSections) {
    const std::vector<LinkCase> cases{
        {"- [a](/a)\n* [b](/b)\n", 2},
        {"+   [c](/c)\n", 1},
        {"- [a](/a) [b](/b) [c](/c)\n", 1},
        {"- [broken](/no-close\n", 0},
        {"- See [a](/a)\n", 0},
        {"1. [numbered](/n)\n", 0},
        {"- https://example.com/\n", 0},
        {"-[tight](/t)\n", 1},
        {"## \n- [under empty heading](/x)\n", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(summarize("# Docs\n## Links\n" + c.lines).linkCount, c.links) << c.lines;
    }
    // Before any section, links count as structure but not as links.
    const auto early = summarize("- [a](/a)\n* [b](/b)\n");
    EXPECT_EQ(early.linkCount, 0);
    EXPECT_TRUE(early.hasMarkdownStructure);
    EXPECT_FALSE(early.title);
}

TEST(LlmsTxtSummary, CodeFencesHideTheirContent) {
    const auto summary = summarize("# Docs\n"
                                   "## Real\n"
                                   "```markdown\n"
                                   "## Fake\n"
                                   "- [fake](/fake)\n"
                                   "```\n"
                                   "- [real](/real)\n"
                                   "~~~\n"
                                   "## Never closed\n"
                                   "- [hidden](/hidden)\n");
    EXPECT_EQ(summary.sections, std::vector<std::string>{"Real"});
    EXPECT_EQ(summary.linkCount, 1);

    const auto onlyFenced = summarize("Text\n```\n# Heading\n- [x](/x)\n```\n");
    EXPECT_FALSE(onlyFenced.hasMarkdownStructure);
}

TEST(LlmsTxtSummary, CarriageReturnLineEndsReadLikeLineFeeds) {
    const std::string lf = "# Docs\n\n> Sum\n## A\n- [a](/a)\n## B\n* [b](/b)\n";
    std::string crlf;
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(summarize(crlf), summarize(lf));
    // A lone carriage return does not end a line.
    EXPECT_EQ(summarize("# Docs\r## Not a section\n").title, "Docs\r## Not a section");
}

struct FirstLineCase {
    std::string body;
    std::optional<std::string> firstLine;
    std::optional<std::int64_t> firstLineLength;
    bool hasMarkdownStructure = false;
};

TEST(LlmsTxtSummary, KeepsTheFirstLineWhenThereIsNoTitle) {
    const std::string longLine(20000, 'a');
    const std::vector<FirstLineCase> cases{
        {"  A plain sentence.  \nMore", "  A plain sentence.  "},
        {"\n\t \r\n  Second piece\n", "  Second piece"},
        {"# \n", "# ", std::nullopt, true},
        {"Line\u2028Next", "Line"},
        {"\u0085\vText\fmore", "Text"},
        {"```\ncode\n```\n", "```"},
        {longLine, std::string(16384, 'a'), 20000},
        // Cut on a character boundary, counted in characters.
        {std::string(16383, 'b') + "\u00e9\u00e9", std::string(16383, 'b'), 16385},
        {"# Title\n", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const auto summary = summarize(c.body);
        EXPECT_EQ(summary.firstLine, c.firstLine) << c.body.substr(0, 40);
        EXPECT_EQ(summary.firstLineLength, c.firstLineLength) << c.body.substr(0, 40);
        EXPECT_EQ(summary.hasMarkdownStructure, c.hasMarkdownStructure) << c.body.substr(0, 40);
    }
}

TEST(LlmsTxtSummary, RepairsInvalidBytes) {
    const auto summary = summarize("# Caf\xE9 \xFF\n## S\xC3\n");
    EXPECT_EQ(summary.title, "Caf\uFFFD \uFFFD");
    EXPECT_EQ(summary.sections, std::vector<std::string>{"S\uFFFD"});
    EXPECT_EQ(writeJSON(summary.toJSON()).find('\xFF'), std::string::npos);
}

TEST(LlmsTxtSummary, StaysLinearOnAHugeHostileBody) {
    // Half a megabyte of one line of list markers and brackets, then of headings.
    std::string body = "# T\n## S\n";
    while (body.size() < 262144)
        body += "- [](";
    body += "\n";
    while (body.size() < 524288)
        body += "## x\n";
    const auto summary = summarize(body);
    EXPECT_EQ(summary.linkCount, 0);
    EXPECT_GT(summary.sectionCount, 40000);
    EXPECT_EQ(summary.sections.size(), 20u);
}

TEST(LlmsTxtSummary, ArbitraryBytesKeepTheCaps) {
    // Pieces that the rules look at, glued together at random with bytes that
    // are not UTF-8 and characters that combine with what precedes them.
    const std::vector<std::string> pieces{
        "# ",     "## ",    "#",  ">",    "- [",          "](",   ")",    "```",
        "~~~",    "\n",     "\r", "\r\n", "\xEF\xBB\xBF", "\xFF", "\xC3", "\u0301",
        "\u200D", "\u2028", "\t", " ",    "\u00A0",       "a",    "<",    "\xF0\x9F"};
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 300; ++round) {
        std::string body;
        const auto length = 1 + next() % 400;
        for (std::uint32_t i = 0; i < length; ++i)
            body += pieces[next() % pieces.size()];
        const auto summary = summarize(body);
        EXPECT_LE(summary.sections.size(), 20u) << round;
        EXPECT_LE(summary.sectionCount, static_cast<std::int64_t>(body.size())) << round;
        if (summary.title) {
            EXPECT_FALSE(summary.firstLine) << round;
        }
        if (summary.firstLine) {
            EXPECT_LE(summary.firstLine->size(), 16384u) << round;
        }
        EXPECT_NO_THROW(writeJSON(summary.toJSON())) << round;
    }
}

TEST(LlmsTxtSummary, MakeDerivesTheStructureFlagWhenLeftOut) {
    EXPECT_TRUE(LlmsTxtSummary::make(false, "T", false, {}, 0, 0).hasMarkdownStructure);
    EXPECT_TRUE(LlmsTxtSummary::make(false, std::nullopt, false, {}, 1, 0).hasMarkdownStructure);
    EXPECT_TRUE(LlmsTxtSummary::make(false, std::nullopt, false, {}, 0, 2).hasMarkdownStructure);
    EXPECT_FALSE(LlmsTxtSummary::make(false, std::nullopt, false, {}, 0, 0).hasMarkdownStructure);
    EXPECT_FALSE(LlmsTxtSummary::make(false, "T", false, {}, 0, 0, false).hasMarkdownStructure);
}

TEST(LlmsTxtSummaryJSON, RoundTripsAndReadsNullsAsAbsent) {
    const auto summary = summarize(std::string(17000, 'x'));
    EXPECT_EQ(decodeStoredJSON<LlmsTxtSummary>(writeJSON(summary.toJSON())), summary);
    const auto titled = summarize("# T\n## A\n- [a](/a)\n");
    const Json json = titled.toJSON();
    EXPECT_FALSE(json.contains("firstLine"));
    EXPECT_FALSE(json.contains("firstLineLength"));
    EXPECT_EQ(LlmsTxtSummary::fromJSON(json), titled);

    Json nulls = json;
    nulls["title"] = nullptr;
    nulls["firstLine"] = nullptr;
    nulls["firstLineLength"] = nullptr;
    EXPECT_FALSE(LlmsTxtSummary::fromJSON(nulls).title);

    for (const char* key : {"servedAsHTML", "hasSummary", "sections", "sectionCount", "linkCount",
                            "hasMarkdownStructure"}) {
        Json broken = json;
        broken.erase(key);
        EXPECT_THROW(LlmsTxtSummary::fromJSON(broken), DecodeError) << key;
    }
    Json wrongType = json;
    wrongType["sectionCount"] = 1.5;
    EXPECT_THROW(LlmsTxtSummary::fromJSON(wrongType), DecodeError);
}

} // namespace
} // namespace vantorel
