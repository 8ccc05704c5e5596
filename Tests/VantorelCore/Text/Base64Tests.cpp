#include <VantorelCore/Text/Base64.h>

#include <gtest/gtest.h>
#include <random>

namespace vantorel::Text {
namespace {

using namespace std::string_view_literals;

// RFC 4648 section 10, both ways.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // Both extra characters of the standard alphabet, and bytes above 0x7F.
        {"\xFB\xEF\xFF"sv, "++//"},
        {"\x00\x00\x00"sv, "AAAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encodeBase64(c.bytes), c.text);
        EXPECT_EQ(decodeBase64(c.text), std::optional<Bytes>(c.bytes));
    }
}

TEST(Base64, RefusesAnythingButPaddedStandardText) {
    for (const std::string_view text : {
             "Zg"sv,          // padding missing
             "Zg="sv,         // padding cut short
             "Zm9vYg"sv,      // padding missing after a whole group
             "Zg==Zg=="sv,    // padding inside the text
             "Z==="sv,        // three padding characters
             "===="sv,        // nothing but padding
             "Zm9v\n"sv,      // a line break
             " Zm9v"sv,       // white space
             "Zm9 v"sv,       // white space inside
             "Zm-v"sv,        // the URL-safe alphabet
             "Zm_v"sv,        // the URL-safe alphabet
             "Zm9*"sv,        // outside every alphabet
             "Zm\0v"sv,       // a NUL byte
             "Zm9v\xC3\xA9"sv // a non-ASCII character
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeBase64(text), std::nullopt);
    }
}

TEST(Base64, RoundTripsArbitraryBytes) {
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 64; ++length) {
        Bytes bytes(length, '\0');
        for (auto& byte : bytes)
            byte = static_cast<char>(random() & 0xFF);
        EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes) << length;
    }
}

} // namespace
} // namespace vantorel::Text
