// Sidebar names cut to their width: what tells websites on one host apart
// (the port, the path's last segment) goes last.

#include <VantorelCore/Text/Graphemes.h>
#include <VantorelModel/Screens/ShortenedWebsiteName.h>

#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

// One unit a character, as a font of fixed width would draw them.
int characters(std::string_view text) {
    // Counts characters rather than bytes: an ellipsis takes three bytes in UTF-8 but one unit
    // here.
    return static_cast<int>(Text::graphemeCount(text));
}

TEST(ShortenedWebsiteName, KeepsThePortAndTheLastSegmentLongest) {
    // 9 + 6 + 16 + 14 = 45 characters, the width at which the first row still shows the name
    // whole.
    const WebsiteNameParts campaign{.host = "127.0.0.1",
                                    .port = ":19303",
                                    .middle = "/promotions/2024",
                                    .last = "/campaign-name"};
    const WebsiteNameParts index{.host = "127.0.0.1", .port = ":19303", .last = "/index.html"};
    const WebsiteNameParts host{.host = "a-shop-with-a-long-name.example.com"};
    const WebsiteNameParts address{
        .lead = "https://", .host = "example.com", .port = ":8080", .last = "/"};
    // Decomposed: each "é" is an "e" and a combining accent.
    const WebsiteNameParts accented{
        .host = "e\u0301te\u0301.example", .port = ":8000", .last = "/e\u0301te\u0301"};
    struct Case {
        const char* name;
        // The rows only refer to the parts above, which have to outlive the table.
        const WebsiteNameParts& parts;
        int width;
        std::string expected;
    };
    // Each width is exactly what its expected text takes up. At 31 the middle is down to "/…",
    // which gives 9 + 6 + 2 + 14; at 30 the host becomes the 8 characters of "127.…0.1". At 23 the
    // host is a lone ellipsis, and only then, at 20, does the last segment shrink. A port stays
    // whole in each row that has one, except at width 0.
    const Case cases[] = {
        {"whole where it fits", campaign, 45, "127.0.0.1:19303/promotions/2024/campaign-name"},
        {"the middle of the path first", campaign, 31, "127.0.0.1:19303/…/campaign-name"},
        {"then the host, in its middle", campaign, 30, "127.…0.1:19303/…/campaign-name"},
        {"down to an ellipsis", campaign, 23, "…:19303/…/campaign-name"},
        {"then the last segment, in its middle", campaign, 20, "…:19303/…/campa…name"},
        {"the last segment down to an ellipsis", campaign, 11, "…:19303/…/…"},
        {"then the rest at its end", campaign, 9, "…:19303/…"},
        {"no middle: the host first", index, 18, "…:19303/index.html"},
        {"no middle, a host cut", index, 21, "12…1:19303/index.html"},
        {"a host alone is cut in its middle", host, 20, "a-shop-wit…ample.com"},
        {"a start address keeps its scheme and port", address, 17, "https://e…m:8080/"},
        {"characters are never split", accented, 15, "e\u0301te\u0301…le:8000/e\u0301te\u0301"},
        {"nothing fits", campaign, 0, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string shortened = shortenedWebsiteName(row.parts, row.width, characters);
        EXPECT_EQ(shortened, row.expected);
        // Measured with the same function that the shortening was given, so both sides count in
        // one unit. It holds at width 0 too, where only the empty text fits.
        EXPECT_LE(characters(shortened), row.width);
    }
}

} // namespace
} // namespace vantorel
