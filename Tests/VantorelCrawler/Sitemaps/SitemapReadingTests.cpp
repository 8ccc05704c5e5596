#include <Tests/Support/SourcePaths.h>
#include <Tests/Support/ZlibCompression.h>
#include <VantorelCrawler/Compression/Gzip.h>
#include <VantorelCrawler/Sitemaps/SitemapParser.h>

#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

using namespace SitemapParser;
using Format = SitemapFact::Format;

constexpr std::int64_t limit = 52'428'800;

const std::string urlset =
    "<?xml version=\"1.0\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
    "<url><loc>https://example.com/</loc></url></urlset>";

Content sniff(std::string_view body) {
    Extras extras;
    return parseContent(body, std::nullopt, extras);
}

Content unsupported(std::string kind, std::string detail) {
    return Unsupported{std::move(kind), std::move(detail)};
}

Content document(Format format, std::vector<std::string> locations) {
    const auto count = static_cast<std::int64_t>(locations.size());
    return Document{format, std::move(locations), count};
}

TEST(SitemapSniffing, TheContentDecidesTheFormat) {
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, Content>> cases{
        {"\xFF\xFE"s + urlset,
         unsupported("utf16", "UTF-16 byte order mark; sitemaps must be UTF-8")},
        {"\xFE\xFF\0<\0u"s, unsupported("utf16", "UTF-16 byte order mark; sitemaps must be UTF-8")},
        {"PK\x03\x04rest"s, unsupported("zip", "ZIP archive")},
        {"BZh91AY"s, unsupported("bzip2", "bzip2-compressed data")},
        {"\xFD"
         "7zXZ\0\0\x04"s,
         unsupported("xz", "xz-compressed data")},
        {"\x28\xB5\x2F\xFD\x24"s, unsupported("zstd", "Zstandard-compressed data")},
        {"%PDF-1.7\n"s, unsupported("pdf", "PDF document")},
        {"https://example.com/\n\0"s, unsupported("binary", "binary data (contains NUL bytes)")},
        {"", Malformed{"The file is empty."}},
        {"\n\t \r\n", Malformed{"The file is empty."}},
        {"\xEF\xBB\xBF", Malformed{"The file is empty."}},
        {" <!DOCTYPE HTML><html><body>x</body></html>", unsupported("html", "an HTML page")},
        {"<HTML lang=en>", unsupported("html", "an HTML page")},
        {"\xEF\xBB\xBF"s + urlset, document(Format::xmlURLSet, {"https://example.com/"})},
        {"hello", unsupported("text_without_urls", "text with no line that is a full http(s) URL")},
        {"\n\n  [\"https://example.com/\"]", unsupported("json", "JSON data")},
        {"{\"urls\": []}", unsupported("json", "JSON data")},
        {"https://example.com/a\nhttps://example.com/b\n",
         document(Format::text, {"https://example.com/a", "https://example.com/b"})},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(sniff(body), expected) << body;
}

TEST(SitemapSniffing, HTMLServedAsASitemapFixture) {
    const auto page = testing::readFile(testing::sourceDirectory() /
                                        "Tests/VantorelCrawler/Sitemaps/Fixtures/html-page.html");
    const auto result = read(page, false, limit, std::nullopt);
    EXPECT_EQ(result.content, unsupported("html", "an HTML page"));
    EXPECT_FALSE(result.compressed);
    EXPECT_EQ(result.byteCount, static_cast<std::int64_t>(page.size()));
}

TEST(TextSitemap, LinesAndTheirProblems) {
    const std::vector<std::pair<std::string, Content>> cases{
        {"https://example.com/a\n\nword",
         Malformed{"Line 3 of the text sitemap is not a full http(s) URL: word"}},
        {"https://example.com/a\r\nhttps://example.com/b extra",
         Malformed{"Line 2 of the text sitemap is not a full http(s) URL: "
                   "https://example.com/b extra"}},
        {"https://example.com/a\rftp://example.com/file\rnot-either",
         Malformed{"Line 2 of the text sitemap is not a full http(s) URL: ftp://example.com/file"}},
        {"HTTPS://EXAMPLE.COM/A\u2028\thttp://example.com/b \u2029https://example.com/c",
         document(Format::text,
                  {"HTTPS://EXAMPLE.COM/A", "http://example.com/b", "https://example.com/c"})},
        {"https://example.com/a\n/relative\n", Malformed{"Line 2 of the text sitemap is not a "
                                                         "full http(s) URL: /relative"}},
        {"https://example.com/a\nhttps:///no-host",
         Malformed{"Line 2 of the text sitemap is not "
                   "a full http(s) URL: https:///no-host"}},
        {"caf\xE9\n", unsupported("binary", "not UTF-8 text")},
        {"only words\nand more",
         unsupported("text_without_urls", "text with no line that is a full http(s) URL")},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(parseText(body), expected) << body;

    const std::string longLine(150, 'x');
    EXPECT_EQ(parseText("https://example.com/\n" + longLine),
              Content(Malformed{"Line 2 of the text sitemap is not a full http(s) URL: " +
                                std::string(100, 'x') + "\u2026"}));
}

TEST(TextSitemap, KeepsFiftyThousandAndCountsAll) {
    std::string body;
    for (int i = 0; i < 60000; ++i)
        body += "https://example.com/page/" + std::to_string(i) + "\n";
    const auto content = parseText(body);
    const auto* read = std::get_if<Document>(&content);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->format, Format::text);
    EXPECT_EQ(read->locations.size(), 50000u);
    EXPECT_EQ(read->entryCount, 60000);
    EXPECT_EQ(read->locations.back(), "https://example.com/page/49999");
}

TEST(SitemapReading, GzipBodies) {
    const auto compressed = testing::gzipCompress(urlset);
    const auto result = read(compressed, false, limit, std::nullopt);
    EXPECT_EQ(result.content, document(Format::xmlURLSet, {"https://example.com/"}));
    EXPECT_TRUE(result.compressed);
    EXPECT_EQ(result.byteCount, static_cast<std::int64_t>(compressed.size()));
    EXPECT_EQ(result.uncompressedByteCount, static_cast<std::int64_t>(urlset.size()));
    EXPECT_TRUE(result.entries);

    const auto nested = read(testing::gzipCompress(compressed), false, limit, std::nullopt);
    EXPECT_EQ(nested.content, unsupported("nested_gzip", "gzip data inside a gzip file"));
    EXPECT_EQ(nested.uncompressedByteCount, static_cast<std::int64_t>(compressed.size()));

    const auto cut = compressed.substr(0, compressed.size() / 2);
    EXPECT_EQ(read(cut, true, limit, std::nullopt).content, Content(TooLarge{}));
    const auto ended = read(cut, false, limit, std::nullopt);
    EXPECT_EQ(ended.content, Content(Malformed{"Not a valid gzip file: unexpected end of data"}));
    EXPECT_TRUE(ended.uncompressedByteCount);

    const auto bigger = read(compressed, false, 10, std::nullopt);
    EXPECT_EQ(bigger.content, Content(TooLarge{}));
    EXPECT_EQ(bigger.uncompressedByteCount, 10);

    auto corrupt = compressed;
    corrupt[2] = 7; // not the deflate method
    const auto rejected = read(corrupt, false, limit, std::nullopt);
    const auto* malformed = std::get_if<Malformed>(&rejected.content);
    ASSERT_NE(malformed, nullptr);
    EXPECT_TRUE(malformed->message.starts_with("Not a valid gzip file: ")) << malformed->message;
    EXPECT_FALSE(rejected.uncompressedByteCount);
    EXPECT_TRUE(rejected.compressed);
}

TEST(SitemapReading, PlainBodySizeLimit) {
    const std::string body = "https://example.com/\n";
    const auto size = static_cast<std::int64_t>(body.size());
    EXPECT_EQ(read(body, false, size, std::nullopt).content,
              document(Format::text, {"https://example.com/"}));
    EXPECT_EQ(read(body, false, size - 1, std::nullopt).content, Content(TooLarge{}));
    EXPECT_EQ(read(body, true, limit, std::nullopt).content, Content(TooLarge{}));
    EXPECT_FALSE(read(body, false, size, std::nullopt).uncompressedByteCount);
}

TEST(SitemapReading, DeclaredEncoding) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {R"(<?xml version="1.0" encoding="UTF-8"?><urlset/>)", "UTF-8"},
        {"<?xml version='1.0' encoding = 'windows-1252' ?>", "windows-1252"},
        {"<?xml version=\"1.0\"\n encoding\t=\r\n\"latin1\"?>", "latin1"},
        {R"(<?xml version="1.0" encoding=utf-8?>)", std::nullopt},
        {R"(<?xml version="1.0" encoding=""?>)", std::nullopt},
        {R"(<?xml version="1.0"?>)", std::nullopt},
        {R"( <?xml version="1.0" encoding="UTF-8"?>)", std::nullopt},
        {R"(<?XML version="1.0" encoding="UTF-8"?>)", std::nullopt},
        {R"(<?xml version="1.0" encoding="UTF-8)", std::nullopt},
        {"<?xml version=\"1.0\" encoding=\"" + std::string(50, 'e') + "\"?>", std::string(40, 'e')},
        {"<?xml version=\"1.0\" " + std::string(240, ' ') + "encoding=\"UTF-8\"?>", std::nullopt},
        {R"(<?xml version="1.0" encoding="ascii ?>)", "ascii "},
    };
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(declaredEncoding(data), expected) << data;
}

TEST(SitemapReading, QualifiedNames) {
    EXPECT_EQ(localName("sm:URLSet"), "urlset");
    EXPECT_EQ(localName("urlset"), "urlset");
    EXPECT_EQ(localName("a:b:c"), "c");
    EXPECT_EQ(localName("a:"), "a");
    EXPECT_EQ(localName(":"), ":");
    EXPECT_EQ(prefix("sm:urlset"), "sm");
    EXPECT_EQ(prefix("urlset"), std::nullopt);
    EXPECT_EQ(prefix(":urlset"), std::nullopt);
    EXPECT_EQ(prefix("sm:"), std::nullopt);
}

} // namespace
} // namespace vantorel
