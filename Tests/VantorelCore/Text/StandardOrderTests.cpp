#include <VantorelCore/Text/StandardOrder.h>

#include <gtest/gtest.h>

namespace vantorel::Text {
namespace {

TEST(StandardOrder, ComparesScalarsOfTheNFCForms) {
    const struct {
        std::string_view a;
        std::string_view b;
        bool less;  // a before b
        bool equal; // canonically equivalent
    } cases[] = {
        {"https://a.example/B", "https://a.example/a", true, false}, // ASCII: byte order, case kept
        {"https://a.example/", "https://a.example", false, false},   // a prefix sorts first
        {"/a", "/a ", true, false},                                  // nothing is trimmed
        {"\u00E9", "e\u0301", false, true},                          // é composed and decomposed
        {"\u212B", "\u00C5", false, true},                           // angstrom sign is Å
        // Decomposed, "e\u0301" starts with "e" and would sort before "f"; its
        // NFC form U+00E9 sorts after it.
        {"e\u0301", "f", false, false},
        {"f", "e\u0301", true, false},
        {"a\u0307\u0323", "a\u0323\u0307", false, true}, // marks in canonical order
        {"\uFB01", "fi", false, false},                  // compatibility forms stay apart
        {"z", "\u00E0", true, false},                    // scalar order, not a collation
        {"", "a", true, false},
        {"", "", false, true},
    };
    for (const auto& [a, b, less, equal] : cases) {
        SCOPED_TRACE(std::string(a) + " | " + std::string(b));
        EXPECT_EQ(standardOrderLess(a, b), less);
        EXPECT_EQ(standardOrderEqual(a, b), equal);
        EXPECT_EQ(standardOrderKey(a) == standardOrderKey(b), equal);
        EXPECT_EQ(standardOrderKey(a) < standardOrderKey(b), less);
        EXPECT_EQ(standardOrderKeyIfDifferent(a).value_or(std::string(a)), standardOrderKey(a));
    }
}

TEST(StandardOrder, TextsInNFCAreTheirOwnKeys) {
    EXPECT_EQ(standardOrderKeyIfDifferent("https://a.example/"), std::nullopt);
    EXPECT_EQ(standardOrderKeyIfDifferent("\u00E9t\u00E9"), std::nullopt);
    EXPECT_EQ(standardOrderKeyIfDifferent("e\u0301"), "\u00E9");
}

TEST(StandardOrder, SortsStablyWithEquivalentTextsTogether) {
    std::vector<std::string> ascii = {"/b", "/a", "/B", "/a"};
    sortInStandardOrder(ascii);
    EXPECT_EQ(ascii, (std::vector<std::string>{"/B", "/a", "/a", "/b"}));

    // The two spellings of "é" are equal, so they keep their input order.
    std::vector<std::string> mixed = {"f", "\u00E9", "e", "e\u0301", "d"};
    sortInStandardOrder(mixed);
    EXPECT_EQ(mixed, (std::vector<std::string>{"d", "e", "f", "\u00E9", "e\u0301"}));
}

} // namespace
} // namespace vantorel::Text
