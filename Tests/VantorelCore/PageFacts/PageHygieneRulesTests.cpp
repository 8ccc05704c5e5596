#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/PageFacts/ImageMarkup.h>
#include <VantorelCore/PageFacts/PlaceholderText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(PlaceholderText, Normalizes) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  Untitled\u2014Document!! ", "untitled document"},
        {"N\xC3\xA4"
         "chste Seite \xC2\xBB",
         "nachste seite"},
        {"Index.html", "index html"},
        {"React_App", "react app"},
        {"!!! \u2014 ...", ""},
        {"STRA\xC3\x9F"
         "E",
         "strasse"},
        {"\xD0\x94\xD0\xBE\xD0\xBC 2", "\xD0\xB4\xD0\xBE\xD0\xBC 2"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PlaceholderText::normalized(text), expected) << text;
}

TEST(PlaceholderText, Placeholders) {
    for (const char* title :
         {"Home", "HOME PAGE", "Vite + React + TS", "Neue Seite", " untitled-1 "})
        EXPECT_TRUE(PlaceholderText::isPlaceholder(title)) << title;
    for (const char* title : {"Home \u2013 Example Shop", "", "Homes"})
        EXPECT_FALSE(PlaceholderText::isPlaceholder(title)) << title;
    EXPECT_EQ(PlaceholderText::titles().size(), 27u);
}

ImageMarkup image(std::optional<std::string> width, std::optional<std::string> height) {
    return ImageMarkup{.hasSrc = true, .width = std::move(width), .height = std::move(height)};
}

TEST(ImageMarkup, TinyPlaceholders) {
    using Dim = std::optional<std::string>;
    const std::vector<std::tuple<Dim, Dim, bool>> cases{
        {"1", std::nullopt, true},
        {"1px", std::nullopt, true},
        {"2.0", std::nullopt, true},
        {"2.5", std::nullopt, false},
        {"1PX", std::nullopt, false},
        {"-3", std::nullopt, true},
        {"auto", "1", true},
        {std::nullopt, std::nullopt, false},
        {" 1", std::nullopt, false},
        {"nan", std::nullopt, false},
        {"-inf", std::nullopt, true},
        {"0x1p1", std::nullopt, true},
        {"1p"
         "x",
         "100", true},
        {"pxpx", std::nullopt, false},
        {"100", "2", true},
        {"100", "200", false},
    };
    for (const auto& [width, height, tiny] : cases)
        EXPECT_EQ(image(width, height).isTinyPlaceholder(), tiny)
            << width.value_or("-") << " x " << height.value_or("-");
}

TEST(ImageMarkup, ScriptLazyLoadingAndDimensions) {
    ImageMarkup lazy{
        .placeholderAttribute = "data-src", .placeholderValue = "/a.png", .loading = "lazy"};
    EXPECT_FALSE(lazy.isScriptLazyLoaded());
    lazy.loading = "eager";
    EXPECT_TRUE(lazy.isScriptLazyLoaded());
    lazy.loading.reset();
    EXPECT_TRUE(lazy.isScriptLazyLoaded());
    lazy.hasSrcset = true;
    EXPECT_FALSE(lazy.isScriptLazyLoaded());
    lazy.hasSrcset = false;
    lazy.inert = true;
    EXPECT_FALSE(lazy.isScriptLazyLoaded());
    EXPECT_FALSE((ImageMarkup{}).isScriptLazyLoaded());

    EXPECT_TRUE(image("100", std::nullopt).isMissingDimensions());
    EXPECT_TRUE(image("100", "").isMissingDimensions());
    EXPECT_FALSE(image("100", "50").isMissingDimensions());
    ImageMarkup inert = image(std::nullopt, std::nullopt);
    inert.inert = true;
    EXPECT_FALSE(inert.isMissingDimensions());
}

TEST(ImageMarkup, JSONLeavesAbsentOptionalsOut) {
    const ImageMarkup full{.hasSrc = false,
                           .hasSrcset = true,
                           .placeholderAttribute = "data-src",
                           .placeholderValue = "/a.png",
                           .loading = "lazy",
                           .width = "10",
                           .height = "20",
                           .inert = true};
    for (const auto& original : {full, ImageMarkup{}})
        EXPECT_EQ(decodeStoredJSON<ImageMarkup>(writeJSON(original.toJSON())), original);
    EXPECT_EQ(writeJSON(ImageMarkup{}.toJSON()), R"({"hasSrc":false,"hasSrcset":false})");
    EXPECT_THROW(decodeStoredJSON<ImageMarkup>(R"({"hasSrc":false})"), DecodeError);
    EXPECT_THROW(
        decodeStoredJSON<ImageMarkup>(R"({"hasSrc":false,"hasSrcset":false,"inert":"yes"})"),
        DecodeError);
    EXPECT_EQ(decodeStoredJSON<ImageMarkup>(R"({"hasSrc":false,"hasSrcset":false,"width":null})"),
              ImageMarkup{});
}

} // namespace
} // namespace vantorel
