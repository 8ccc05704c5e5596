#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Robots/ContentSignal.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Entry = ContentSignal::Entry;

TEST(ContentSignal, Parsing) {
    struct Case {
        std::string value;
        std::vector<Entry> entries;
        std::vector<std::string> unparsed;
    };
    const std::vector<Case> cases{
        {" search=yes, ai-train=no ,, ai-input",
         {{"search", "yes"}, {"ai-train", "no"}},
         {"ai-input"}},
        {"Search = Yes", {{"search", "Yes"}}, {}},
        {"ai-train=no,ai-train=yes", {{"ai-train", "no"}, {"ai-train", "yes"}}, {}},
        {"=yes, search=", {{"search", ""}}, {"=yes"}},
        {"a=b=c", {{"a", "b=c"}}, {}},
        {",,\t, ,", {}, {}},
        {"\u00A0SEARCH\u2003=\u3000no\u00A0", {{"search", "no"}}, {}},
        // Line breaks are not white space here.
        {"search=yes\n", {{"search", "yes\n"}}, {}},
        // A comma or "=" that a combining mark extends is another character.
        {"a=b,\u0301c=d", {{"a", "b,\u0301c=d"}}, {}},
        {"a=\u0301b", {}, {"a=\u0301b"}},
    };
    for (const auto& c : cases) {
        const ContentSignal signal(3, "Content-Signal: x", c.value, {"gptbot"});
        EXPECT_EQ(signal.entries, c.entries) << c.value;
        EXPECT_EQ(signal.unparsed, c.unparsed) << c.value;
        EXPECT_EQ(signal.line, 3);
        EXPECT_EQ(signal.text, "Content-Signal: x");
        EXPECT_EQ(signal.userAgents, std::vector<std::string>{"gptbot"});
        EXPECT_EQ(signal.groupIndex, std::nullopt);
    }
}

TEST(ContentSignal, ReadingKeys) {
    const ContentSignal signal(0, "", "Search=Yes, ai-train=no, ai-train=YES, x=maybe, y=", {});
    EXPECT_EQ(signal.allows("SEARCH"), true);
    EXPECT_EQ(signal.allows("ai-train"), true); // the last entry decides
    EXPECT_EQ(signal.allows("x"), std::nullopt);
    EXPECT_EQ(signal.allows("y"), std::nullopt);
    EXPECT_EQ(signal.allows("ai-input"), std::nullopt);
    EXPECT_EQ(signal.value("AI-TRAIN"), "YES");
    EXPECT_EQ(signal.value("y"), "");
    EXPECT_EQ(signal.value("z"), std::nullopt);
    EXPECT_EQ((Entry{"k", "No"}.allowed()), false);
    EXPECT_EQ((Entry{"k", "yes "}.allowed()), std::nullopt);

    EXPECT_TRUE(ContentSignal::isDefinedKey("ai-input"));
    EXPECT_FALSE(ContentSignal::isDefinedKey("AI-INPUT"));
    EXPECT_FALSE(ContentSignal::isDefinedKey("ai-other"));
}

TEST(ContentSignal, JSON) {
    ContentSignal signal(7, "Content-Signal: search=yes, x", "search=yes, x", {"a", "b"});
    signal.groupIndex = 2; // working state, never stored
    const std::string text = writeJSON(signal.toJSON());
    EXPECT_EQ(
        text,
        R"({"entries":[{"key":"search","value":"yes"}],"line":7,"text":"Content-Signal: search=yes, x","unparsed":["x"],"userAgents":["a","b"]})");
    auto decoded = decodeStoredJSON<ContentSignal>(text);
    EXPECT_EQ(decoded.groupIndex, std::nullopt);
    signal.groupIndex.reset();
    EXPECT_EQ(decoded, signal);

    for (const char* bad :
         {R"({"line":1,"text":"","entries":[],"unparsed":[]})",
          R"({"line":1,"text":"","entries":[{"key":"a"}],"unparsed":[],"userAgents":[]})",
          R"({"line":"1","text":"","entries":[],"unparsed":[],"userAgents":[]})"})
        EXPECT_THROW(decodeStoredJSON<ContentSignal>(bad), DecodeError) << bad;
}

} // namespace
} // namespace vantorel
