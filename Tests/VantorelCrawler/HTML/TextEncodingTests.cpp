#include <VantorelCrawler/HTML/TextEncoding.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vantorel {
namespace {

using std::nullopt;

TEST(TextEncoding, ReadsTheCharsetParameterOfContentType) {
    const struct {
        std::optional<std::string> contentType;
        std::optional<std::string> charset;
    } cases[] = {
        {nullopt, nullopt},
        {"text/html", nullopt},
        {"text/html;", nullopt},
        {"text/html; charset=UTF-8", "utf-8"},
        {"text/html; Charset = 'UTF-8'", "utf-8"}, // blanks around "=", single quotes
        {"text/html; charset=\"ISO-8859-1\"", "iso-8859-1"},
        {"text/html;;charset=utf-8", "utf-8"},
        {"text/html; charset=", nullopt}, // nothing after "=": no charset
        {"text/html; charset", nullopt},
        {"text/html; charset==x", "=x"},
        {"text/html;=charset=x", "x"},                 // empty pieces are dropped
        {"text/html; =charset=x", nullopt},            // the name is the blank before "="
        {"text/html; charset=utf-8 foo", "utf-8 foo"}, // not cut at inner blanks
        {"text/html; charset=\tutf-8", "\tutf-8"},     // tabs stay in the value
        {"text/html; \tcharset=utf-8", "utf-8"},       // but not in the name
        {"text/html; foo=bar; charset=a; charset=b", "a"},
        {"charset=utf-8", nullopt}, // the first piece is the media type
    };
    for (const auto& [contentType, expected] : cases)
        EXPECT_EQ(HTMLExtractor::charset(contentType), expected) << contentType.value_or("(none)");
}

TEST(TextEncoding, SniffsTheFirstCharsetDeclaration) {
    const struct {
        std::string body;
        std::optional<std::string> charset;
    } cases[] = {
        {"<meta charset=\"windows-1252\">", "windows-1252"},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">", "shift_jis"},
        {"<meta charset='utf-8'>", "utf-8"},
        {"<meta charset=utf-8.x>", "utf-8"},                       // a dot ends the name
        {"<meta charset=\">", nullopt},                            // nothing usable after the quote
        {"<meta charset = utf-8>", nullopt},                       // no blanks around "="
        {"<!-- charset=koi8-r --><meta charset=utf-8>", "koi8-r"}, // the first one decides
        {std::string(2040, ' ') + "charset=utf-8", nullopt},       // beyond the first 2048 bytes
        {"", nullopt},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(HTMLExtractor::sniffCharset(body), expected) << body;
}

TEST(TextEncoding, DecodesEachStepOfTheFallbackChain) {
    const std::string lateDeclaration = std::string(2100, ' ') + "<meta charset=windows-1252>";
    const struct {
        const char* why;
        std::optional<std::string> contentType;
        std::string body;
        std::string text;
    } cases[] = {
        {"the header's charset", "text/html; charset=\"ISO-8859-1\"", "caf\xE9", "caf\u00E9"},
        {"a sniffed charset", "text/html", "<meta charset=\"windows-1252\">\x93",
         "<meta charset=\"windows-1252\">\u201C"},
        {"an empty parameter is sniffed", "text/html; charset=", "<meta charset=cp1252>\x80",
         "<meta charset=cp1252>\u20AC"},
        {"an unlisted header charset: UTF-8, the document not consulted",
         "text/html; charset=gb2312", "<meta charset=windows-1252>\xC3\xA9",
         "<meta charset=windows-1252>\u00E9"},
        {"a body invalid in its charset: UTF-8", "text/html; charset=utf-16le", "abc",
         "abc"}, // an odd byte count is not UTF-16
        {"neither valid in its charset nor UTF-8: ISO 8859-1", "text/html; charset=utf-8", "\xE9",
         "\u00E9"},
        {"a late declaration, valid UTF-8", nullopt, lateDeclaration + "\xE2\x80\x9C",
         lateDeclaration + "\u201C"},
        {"a late declaration, invalid UTF-8", nullopt, lateDeclaration + "\x93",
         lateDeclaration + "\u0093"},
        {"an empty body", "text/html; charset=shift_jis", "", ""},
    };
    for (const auto& [why, contentType, body, text] : cases)
        EXPECT_EQ(HTMLExtractor::decodeText(body, contentType), text) << why;
}

TEST(TextEncoding, DecodesEveryListedEncoding) {
    const struct {
        const char* charset;
        std::string body;
        std::optional<std::string> text; // nothing: invalid in that encoding
    } cases[] = {
        {"utf-8", "\xEF\xBB\xBF<p>", "<p>"},    // the byte-order mark goes
        {"utf8", "\xED\xA0\x80", nullopt},      // a surrogate
        {"utf-8", "\xC0\xAF", nullopt},         // an overlong form
        {"utf-8", "\xF4\x90\x80\x80", nullopt}, // above U+10FFFF
        {"latin1", "\x80\xFF", "\u0080\u00FF"},
        {"windows-1252", "\x80\x81\x8D\x8F\x90\x9D\x9F",
         "\u20AC\u0081\u008D\u008F\u0090\u009D\u0178"},
        {"us-ascii", "\x92", "\u2019"},                         // the Windows-1252 row
        {"windows-1252", "\xEF\xBB\xBF", "\u00EF\u00BB\u00BF"}, // another encoding's mark stays
        {"utf-16", std::string("\xFE\xFF\x00\x41", 4), "A"},    // the mark picks the order
        {"utf-16", std::string("\xFF\xFE\x41\x00", 4), "A"},
        {"utf-16", std::string("\x41\x00", 2), "A"}, // little-endian without one
        {"utf-16le", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600"},
        {"utf-16be", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\U0001F600"},
        {"utf-16le", std::string("\x00\xD8\x41\x00", 4), nullopt}, // a lone lead surrogate
        {"utf-16be", std::string("\xDC\x00", 2), nullopt},         // a lone trail surrogate
        {"utf-16le", std::string("\x41", 1), nullopt},
        // Windows-31J: the circled digit exists only in Microsoft's mapping.
        {"shift_jis", "\x93\xFA\x96\x7B\x87\x40", "\u65E5\u672C\u2460"},
        {"sjis", "\x81", nullopt}, // a truncated sequence
        {"euc-jp", "\xC6\xFC\xCB\xDC", "\u65E5\u672C"},
        {"euc-jp", "\xC6", nullopt},
    };
    for (const auto& [charset, body, text] : cases) {
        const auto encoding = HTMLExtractor::encoding(charset);
        ASSERT_TRUE(encoding) << charset;
        EXPECT_EQ(decodeBytes(body, *encoding), text) << charset;
    }
    for (const char* unlisted : {"iso-8859-15", "gb2312", "koi8-r", "", "UTF-8", " utf-8"})
        EXPECT_EQ(HTMLExtractor::encoding(unlisted), nullopt) << unlisted;
}

TEST(TextEncoding, FallsBackWhenAJapaneseBodyIsInvalid) {
    // Invalid Shift JIS that is valid UTF-8 reads as UTF-8; else as ISO 8859-1.
    EXPECT_EQ(HTMLExtractor::decodeText("\xE2\x80\x9C", "text/html; charset=shift_jis"), "\u201C");
    EXPECT_EQ(HTMLExtractor::decodeText("\xC3\xA9\x81", "text/html; charset=shift_jis"),
              "\u00C3\u00A9\u0081");
    EXPECT_EQ(HTMLExtractor::decodeText("<meta charset=euc-jp>\xC6\xFC", nullopt),
              "<meta charset=euc-jp>\u65E5");
    EXPECT_EQ(HTMLExtractor::decodeText("\xEF\xBB\xBF<head>", nullopt), "<head>");
}

} // namespace
} // namespace vantorel
