/*
 * Checks how a page's bytes become UTF-8 text. A charset name comes from the Content-Type header
 * or, failing that, from a declaration near the start of the body; the name is looked up as a
 * label, and the body is decoded in the encoding found, with fallbacks when that does not work.
 * The first two tests take the two sources of the name alone, later ones the strict decoder and
 * the label table. Tables of DecodeCase rows, run through expectDecoded, put whole bodies through
 * decodeText, where a byte-order mark outranks both sources.
 */
#include <Tests/Support/SourcePaths.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace vantorel {
namespace {

using std::nullopt;

// The expected names come back in lower case and without their quotes, which matters because the
// label lookup matches exactly. The value is everything after the first "=" that follows a
// non-empty name, so "charset==x" gives "=x".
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

// The search is textual and does not parse elements: a charset inside an HTML comment or inside a
// content attribute counts like any other. In the padded row, 2040 blanks and the eight characters
// of "charset=" fill exactly 2048 bytes, so the name begins at the first byte that is no longer
// looked at.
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

// One page to decode. No contentType means that there was no header at all, which leaves the
// choice to the body.
struct DecodeCase {
    const char* why;
    std::optional<std::string> contentType;
    std::string body;
    std::string text;
};

void expectDecoded(std::span<const DecodeCase> cases) {
    for (const auto& [why, contentType, body, text] : cases) {
        // The trace lasts for one pass of the loop, so a failure names its own row, and the rows
        // after it still run.
        SCOPED_TRACE(why);
        EXPECT_EQ(HTMLExtractor::decodeText(body, contentType), text);
    }
}

// The order is the header's charset, then a sniffed one, then UTF-8, then ISO 8859-1, which gives
// every byte the code point of the same number and so cannot fail. An unknown header charset skips
// the sniffing: C3 A9 reads as one character although the document declares windows-1252.
TEST(TextEncoding, DecodesEachStepOfTheFallbackChain) {
    // 2100 blanks push the declaration past the 2048 bytes that are sniffed. Byte 93 after it
    // therefore ends as U+0093, not as the U+201C that windows-1252 would give.
    const std::string lateDeclaration = std::string(2100, ' ') + "<meta charset=windows-1252>";
    const DecodeCase cases[] = {
        {"the header's charset", "text/html; charset=\"ISO-8859-1\"", "caf\xE9", "caf\u00E9"},
        {"a sniffed charset", "text/html", "<meta charset=\"windows-1252\">\x93",
         "<meta charset=\"windows-1252\">\u201C"},
        {"an empty parameter is sniffed", "text/html; charset=", "<meta charset=cp1252>\x80",
         "<meta charset=cp1252>\u20AC"},
        {"an unknown header charset: UTF-8, the document not consulted",
         "text/html; charset=x-unknown", "<meta charset=windows-1252>\xC3\xA9",
         "<meta charset=windows-1252>\u00E9"},
        {"a body invalid in its charset: UTF-8", "text/html; charset=utf-16le", "abc",
         "abc"}, // an odd byte count is not UTF-16
        {"neither valid in its charset nor UTF-8: ISO 8859-1", "text/html; charset=shift_jis",
         "\xE9", "\u00E9"},
        {"a late declaration, valid UTF-8", nullopt, lateDeclaration + "\xE2\x80\x9C",
         lateDeclaration + "\u201C"},
        {"a late declaration, invalid UTF-8", nullopt, lateDeclaration + "\x93",
         lateDeclaration + "\u0093"},
        {"an empty body", "text/html; charset=shift_jis", "", ""},
    };
    expectDecoded(cases);
}

// A body declared as UTF-8 keeps that encoding even when parts are invalid: C3 A9 FF becomes
// U+00E9 and one U+FFFD. Without a declaration, such a body falls through to ISO 8859-1 instead.
TEST(TextEncoding, ReadsPagesAsBrowsersDo) {
    // A declaration that can be found as ASCII text shows that the bytes are not UTF-16, so C3 A9
    // must still read as one UTF-8 character.
    const std::string declaredUTF16 = "<meta charset=\"utf-16\"><p>caf\xC3\xA9";
    // Bodies with zero bytes need their explicit lengths, or the string would end at the first
    // zero: two bytes of mark and five characters of two bytes make 12. The literal is split
    // before "e" and "a" because these are hex digits and would otherwise be taken into the \x00
    // escape.
    const DecodeCase cases[] = {
        {"declared UTF-8 with a few invalid bytes", "text/html; charset=utf-8",
         "<p>Caf\xC3\xA9 \xE9t\xE9 \xC3\xA0 Paris", "<p>Caf\u00E9 \uFFFDt\uFFFD \u00E0 Paris"},
        {"UTF-8 declared in the document", nullopt, "<meta charset=utf-8><p>\xC3\xA9\xFF",
         "<meta charset=utf-8><p>\u00E9\uFFFD"},
        {"iso-8859-1 reads as windows-1252", "text/html; charset=iso-8859-1",
         "\x93Quoted\x94 \x96 caf\xE9", "\u201CQuoted\u201D \u2013 caf\u00E9"},
        {"so does latin1", nullopt, "<meta charset=latin1>\x80", "<meta charset=latin1>\u20AC"},
        {"windows-1251", "text/html; charset=windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2",
         "\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"koi8-r", "text/html; charset=koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4",
         "\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"gbk, and gb2312 that names it", nullopt, "<meta charset=gb2312>\xC4\xE3\xBA\xC3",
         "<meta charset=gb2312>\u4F60\u597D"},
        {"big5", "text/html; charset=big5", "\xA4\xA4\xA4\xE5", "\u4E2D\u6587"},
        {"euc-kr", "text/html; charset=euc-kr", "\xC7\xD1\xB1\xDB", "\uD55C\uAE00"},
        {"iso-8859-2", "text/html; charset=iso-8859-2", "\xB1\xE6\xEA\xB3\xF1",
         "\u0105\u0107\u0119\u0142\u0144"},
        {"iso-8859-9 reads as windows-1254", "text/html; charset=iso-8859-9", "\xFE\x80",
         "\u015F\u20AC"},
        {"iso-8859-16, which ICU lacks", "text/html; charset=iso-8859-16", "\xAA\xBA\xDE\xFE",
         "\u0218\u0219\u021A\u021B"},
        {"iso-2022-jp", "text/html; charset=iso-2022-jp", "\x1B$BF|K\\\x1B(B", "\u65E5\u672C"},
        {"a refused encoding", "text/html; charset=iso-2022-kr", "<p>anything", "\uFFFD"},
        {"utf-16 in a meta element reads as UTF-8", nullopt, declaredUTF16,
         "<meta charset=\"utf-16\"><p>caf\u00E9"},
        {"a UTF-8 byte-order mark wins over the header", "text/html; charset=windows-1252",
         "\xEF\xBB\xBF\xC3\xA9\xFF", "\u00E9\uFFFD"},
        {"a UTF-16 byte-order mark wins over the header", "text/html; charset=utf-8",
         std::string("\xFF\xFE\x41\x00\xE9\x00", 6), "A\u00E9"},
        {"and over a declaration", nullopt,
         std::string("\xFE\xFF\x00<\x00m\x00"
                     "e\x00t\x00"
                     "a",
                     12),
         "<meta"},
    };
    expectDecoded(cases);
}

// decodeBytes is strict: one invalid sequence makes the whole result nothing, with no replacement
// characters. In the UTF-16 rows, 3D D8 00 DE in little-endian order is the pair D83D DE00, and
// 10000 + (3D << 10) + 200 in hex is 1F600; a surrogate without its partner is refused.
TEST(TextEncoding, DecodesOwnEncodings) {
    const struct {
        TextEncoding encoding;
        std::string body;
        std::optional<std::string> text; // nothing: invalid in that encoding
    } cases[] = {
        {TextEncoding::utf8, "\xEF\xBB\xBF<p>", "<p>"},    // the byte-order mark goes
        {TextEncoding::utf8, "\xED\xA0\x80", nullopt},     // a surrogate
        {TextEncoding::utf8, "\xC0\xAF", nullopt},         // an overlong form
        {TextEncoding::utf8, "\xF4\x90\x80\x80", nullopt}, // above U+10FFFF
        {TextEncoding::isoLatin1, "\x80\xFF", "\u0080\u00FF"},
        {TextEncoding::windows1252, "\x80\x81\x8D\x8F\x90\x9D\x9F",
         "\u20AC\u0081\u008D\u008F\u0090\u009D\u0178"},
        {TextEncoding::windows1252, "\xEF\xBB\xBF", "\u00EF\u00BB\u00BF"}, // another's mark stays
        {TextEncoding::utf16LittleEndian, std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600"},
        {TextEncoding::utf16BigEndian, std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\U0001F600"},
        {TextEncoding::utf16LittleEndian, std::string("\x00\xD8\x41\x00", 4), nullopt},
        {TextEncoding::utf16BigEndian, std::string("\xDC\x00", 2), nullopt},
        {TextEncoding::utf16LittleEndian, std::string("\x41", 1), nullopt},
        {TextEncoding::iso8859_16, "A\x9F\xA0\xA4\xFF", "A\u009F\u00A0\u20AC\u00FF"},
        {TextEncoding::xUserDefined, "a\x80\xFF", "a\uF780\uF7FF"},
        {TextEncoding::replacement, "", ""},
        // Windows-31J: the circled digit exists only in Microsoft's mapping.
        {TextEncoding::shiftJIS, "\x93\xFA\x96\x7B\x87\x40", "\u65E5\u672C\u2460"},
        {TextEncoding::shiftJIS, "\x81", nullopt}, // a truncated sequence
        {TextEncoding::eucJP, "\xC6\xFC\xCB\xDC", "\u65E5\u672C"},
        {TextEncoding::eucJP, "\xC6", nullopt},
        {TextEncoding::gbk, "\x81\x30\x81\x30", "\u0080"}, // read as gb18030
        {TextEncoding::eucKR, "\x81\x41", "\uAC02"},       // a Unified Hangul Code syllable
        {TextEncoding::big5, "\xC6\xA1", "\u2460"},        // a Hong Kong extension
    };
    for (const auto& [encoding, body, text] : cases) {
        SCOPED_TRACE(rawValue(encoding));
        // Both sides are optionals, so an invalid body (nothing) stays distinct from a valid empty
        // text, which the replacement row expects.
        EXPECT_EQ(decodeBytes(body, encoding), text);
    }
}

// The label table is the Encoding Standard's: 228 labels naming 40
// encodings, with the remappings browsers apply.
TEST(TextEncoding, KnowsTheLabelsOfTheEncodingStandard) {
    const struct {
        const char* label;
        TextEncoding encoding;
    } cases[] = {
        {"utf-8", TextEncoding::utf8},
        {"unicode-1-1-utf-8", TextEncoding::utf8},
        {"iso-8859-1", TextEncoding::windows1252},
        {"us-ascii", TextEncoding::windows1252},
        {"iso_8859-1:1987", TextEncoding::windows1252},
        {"latin-1", TextEncoding::windows1252},
        {"iso-8859-9", TextEncoding::windows1254},
        {"tis-620", TextEncoding::windows874},
        {"gb2312", TextEncoding::gbk},
        {"x-gbk", TextEncoding::gbk},
        {"big5-hkscs", TextEncoding::big5},
        {"ks_c_5601-1987", TextEncoding::eucKR},
        {"ms932", TextEncoding::shiftJIS},
        {"sjis", TextEncoding::shiftJIS},
        {"euc-jp", TextEncoding::eucJP},
        {"logical", TextEncoding::iso8859_8I},
        {"x-mac-ukrainian", TextEncoding::xMacCyrillic},
        {"hz-gb-2312", TextEncoding::replacement},
        {"utf-16", TextEncoding::utf16LittleEndian},
        {"unicodefffe", TextEncoding::utf16BigEndian},
        {"x-user-defined", TextEncoding::xUserDefined},
    };
    for (const auto& [label, encoding] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(HTMLExtractor::encoding(label), encoding);
    }
    // The lookup neither trims nor folds case, so callers must pass names already in lower case.
    // "utf-8 foo" is what charset() returns for a parameter with an inner blank, and it must stay
    // unknown.
    for (const char* unknown : {"iso-8859-11x", "utf-32", "", "UTF-8", " utf-8", "utf-8 foo"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(HTMLExtractor::encoding(unknown), nullopt);
    }

    // Every row of the committed table is found, and together they name
    // every encoding but the last fallback.
    const std::string table =
        testing::readFile(testing::sourceDirectory() / "VantorelCrawler/HTML/EncodingLabels.inc");
    std::size_t rows = 0;
    std::set<TextEncoding> named;
    // Each row is recognised by its opening brace and quote. For {"utf-8" at position 0 the
    // closing quote is at 7, so the label is the 7 - 0 - 2 = 5 characters from position 2.
    for (std::size_t quote = table.find("{\""); quote != std::string::npos;
         quote = table.find("{\"", quote + 1)) {
        const std::size_t end = table.find('"', quote + 2);
        const std::string label = table.substr(quote + 2, end - quote - 2);
        SCOPED_TRACE(label);
        const auto encoding = HTMLExtractor::encoding(label);
        // Leaves the test on an unknown label, since the next line reads the optional's value.
        ASSERT_TRUE(encoding);
        named.insert(*encoding);
        ++rows;
    }
    // Also catches a scan that matched nothing, after which the loop would have passed without
    // checking a label.
    EXPECT_EQ(rows, 228u);
    // The set counts an encoding once however many labels name it. With the next check, this pins
    // the single unnamed case to isoLatin1: the label "iso-8859-1" means windows1252. A new
    // encoding without a label fails here.
    EXPECT_EQ(named.size(), caseCount<TextEncoding>() - 1);
    EXPECT_FALSE(named.contains(TextEncoding::isoLatin1));

    // Each encoding keeps ASCII, except those that cannot.
    for (const auto encoding : allCases<TextEncoding>()) {
        SCOPED_TRACE(rawValue(encoding));
        // The UTF-16 forms take two bytes for each of these characters, and the 11 bytes of "plain
        // ASCII" are not even a whole number of units. The replacement encoding does not pass text
        // through.
        if (encoding != TextEncoding::replacement && encoding != TextEncoding::utf16BigEndian &&
            encoding != TextEncoding::utf16LittleEndian) {
            EXPECT_EQ(decodeBytes("plain ASCII", encoding), "plain ASCII");
        }
    }
}

TEST(TextEncoding, FallsBackWhenAJapaneseBodyIsInvalid) {
    // Invalid Shift JIS that is valid UTF-8 reads as UTF-8; else as ISO 8859-1.
    EXPECT_EQ(HTMLExtractor::decodeText("\xE2\x80\x9C", "text/html; charset=shift_jis"), "\u201C");
    // 81 opens a two-byte Shift JIS sequence that never ends, and in UTF-8 it is a stray
    // continuation byte. The fallback covers the whole body, so the valid C3 A9 also turns into
    // two characters.
    EXPECT_EQ(HTMLExtractor::decodeText("\xC3\xA9\x81", "text/html; charset=shift_jis"),
              "\u00C3\u00A9\u0081");
    EXPECT_EQ(HTMLExtractor::decodeText("<meta charset=euc-jp>\xC6\xFC", nullopt),
              "<meta charset=euc-jp>\u65E5");
    // With neither header nor declaration, the byte-order mark alone settles the encoding, and it
    // is not part of the text.
    EXPECT_EQ(HTMLExtractor::decodeText("\xEF\xBB\xBF<head>", nullopt), "<head>");
}

} // namespace
} // namespace vantorel
