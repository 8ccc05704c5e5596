#include <VantorelCore/Text/Base64.h>

#include <gtest/gtest.h>

namespace vantorel::Text {
namespace {

// RFC 4648, section 10.
TEST(Base64, StandardVectorsRoundTrip) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(base64Encoded(bytes), text);
        EXPECT_EQ(base64Decoded(text), std::optional<Bytes>(bytes));
    }
}

TEST(Base64, AllByteValuesAndURLSafeForm) {
    Bytes bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    EXPECT_EQ(base64Decoded(base64Encoded(bytes)), bytes);
    const auto urlSafe = base64URLEncoded(bytes);
    EXPECT_EQ(urlSafe.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(base64URLEncoded("\xFB\xFF"), "-_8");
    // 32 bytes give 43 characters without padding.
    EXPECT_EQ(base64URLEncoded(Bytes(32, '\x01')).size(), 43u);
}

TEST(Base64, StrictDecodingRefusesEverythingElse) {
    for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v\n", " Zm9v", "Zm9v YmFy", "Zm-v", "Zm_v",
                             "Zg==Zg==", "=Zg=", "Zm9\xC3\xA9"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64Decoded(text), std::nullopt);
    }
}

} // namespace
} // namespace vantorel::Text
