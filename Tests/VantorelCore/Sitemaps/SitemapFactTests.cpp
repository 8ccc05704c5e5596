#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Sitemaps/SitemapFailureSeverity.h>
#include <VantorelCore/Sitemaps/SitemapReference.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Format = SitemapFact::Format;
using Failure = SitemapFact::Failure;
using Source = SitemapFact::Source;

SitemapFact fact(std::int64_t status = 200) {
    return SitemapFact{.url = "https://a.example/sitemap.xml",
                       .source = Source::defaultLocation,
                       .statusCode = status};
}

TEST(SitemapFact, PageListsAndLimits) {
    struct Case {
        std::int64_t status;
        std::optional<Format> format;
        std::optional<std::string> error;
        std::optional<Failure> failure;
        bool success;
        bool pageList;
    };
    const std::vector<Case> cases{
        {200, Format::xmlSitemapIndex, {}, {}, true, false},
        {200, Format::text, {}, {}, true, true},
        {200, {}, {}, {}, true, false},
        {204, Format::xmlURLSet, {}, {}, true, true},
        {200, Format::rss2, "Not well-formed XML: x", {}, true, false},
        {200, Format::atom1, {}, Failure::malformed, true, false},
        {299, Format::atom03, {}, {}, true, true},
        {300, Format::xmlURLSet, {}, {}, false, false},
        {404, Format::xmlURLSet, {}, {}, false, false},
        {0, {}, "No response.", {}, false, false},
    };
    for (const auto& c : cases) {
        auto value = fact(c.status);
        value.format = c.format;
        value.error = c.error;
        value.failure = c.failure;
        EXPECT_EQ(value.isSuccess(), c.success) << c.status;
        EXPECT_EQ(value.wasReadAsPageList(), c.pageList) << c.status;
    }

    auto counted = fact();
    EXPECT_FALSE(counted.exceedsURLLimit());
    counted.entryCount = 50000;
    EXPECT_FALSE(counted.exceedsURLLimit());
    counted.entryCount = 50001;
    EXPECT_TRUE(counted.exceedsURLLimit());
}

TEST(SitemapFact, DeclaredEncoding) {
    const std::vector<std::pair<std::optional<std::string>, bool>> cases{
        {std::nullopt, false}, {" UTF-8 ", false},   {"\tutf8", false}, {"US-ASCII", false},
        {"ascii", false},      {"ISO-8859-1", true}, {"utf-16", true},  {"", true},
        {"UTF-8\n", true}, // only spaces and tabs are trimmed
    };
    for (const auto& [encoding, nonUTF8] : cases) {
        auto value = fact();
        value.declaredEncoding = encoding;
        EXPECT_EQ(value.declaresNonUTF8Encoding(), nonUTF8) << encoding.value_or("(absent)");
    }
}

TEST(SitemapFact, JSON) {
    const SitemapFact fresh = fact();
    EXPECT_EQ(
        writeJSON(fresh.toJSON()),
        R"({"childSitemaps":[],"source":"default_location","statusCode":200,"url":"https://a.example/sitemap.xml","urls":[]})");

    SitemapFact full = fact();
    full.source = Source::robotsTxt;
    full.error = "Not a supported sitemap format: html.";
    full.urls = {"https://a.example/a", "https://a.example/b"};
    full.childSitemaps = {"https://a.example/child.xml"};
    full.finalURL = "https://a.example/final.xml";
    full.format = Format::atom1;
    full.compressed = false;
    full.byteCount = 10;
    full.uncompressedByteCount = 20;
    full.failure = Failure::unsupportedFormat;
    full.detectedFormat = "html";
    full.formatDetail = "doctype";
    full.contentType = "text/html";
    full.entryCount = 2;
    full.entries = SitemapEntryFacts{.lastmodCount = 1, .identicalLastmod = "2024"};
    full.declaredEncoding = "utf-8";
    full.hreflang = std::vector<SitemapHreflangEntry>{
        {.url = "https://a.example/a",
         .alternates = {HreflangAlternate{.lang = "de", .href = "https://a.example/de/a"}},
         .alternatesTruncated = true},
        {.url = "https://a.example/b", .alternates = {}, .alternatesTruncated = std::nullopt}};
    full.hreflangEntryCount = 5;
    for (const auto& original : {fresh, full})
        EXPECT_EQ(
            decodeStoredJSON<SitemapFact>(writeJSON(original.toJSON(), {.escapeSlashes = true})),
            original);

    auto atom = fresh.toJSON();
    atom["format"] = "atom_1_0";
    EXPECT_EQ(SitemapFact::fromJSON(atom).format, Format::atom1);
    atom["format"] = "atom1";
    EXPECT_THROW(SitemapFact::fromJSON(atom), DecodeError);
    auto nulls = fresh.toJSON();
    nulls["entries"] = nullptr;
    nulls["hreflang"] = nullptr;
    EXPECT_EQ(SitemapFact::fromJSON(nulls), fresh);
    for (const char* key : {"url", "source", "statusCode", "urls", "childSitemaps"}) {
        auto missing = fresh.toJSON();
        missing.erase(key);
        EXPECT_THROW(SitemapFact::fromJSON(missing), DecodeError) << key;
    }
    EXPECT_EQ(writeJSON(full.hreflang->at(1).toJSON()),
              R"({"alternates":[],"url":"https://a.example/b"})");
}

TEST(SitemapReference, JSON) {
    const SitemapReference reference{.url = "https://a.example/s.xml",
                                     .source = Source::sitemapIndex};
    EXPECT_EQ(writeJSON(reference.toJSON()),
              R"({"source":"sitemap_index","url":"https://a.example/s.xml"})");
    EXPECT_EQ(decodeStoredJSON<SitemapReference>(R"({"url":"u","source":"default_location"})"),
              (SitemapReference{"u", Source::defaultLocation}));
    EXPECT_THROW(decodeStoredJSON<SitemapReference>(R"({"url":"u"})"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<SitemapReference>(R"({"url":"u","source":"robots"})"),
                 DecodeError);
}

TEST(SitemapFailureSeverity, Table) {
    struct Case {
        std::optional<Failure> failure;
        std::optional<std::string> detectedFormat;
        std::optional<std::string> detail;
        std::string error;
        Severity severity;
    };
    const std::vector<Case> cases{
        {Failure::tooLarge, {}, {}, "", Severity::high},
        {Failure::tooLarge, {}, {}, "Larger than the 50 MB sitemap limit.", Severity::high},
        {Failure::unsupportedFormat, "utf16", {}, "", Severity::high},
        {Failure::unsupportedFormat, "binary", "not UTF-8 text", "", Severity::high},
        {Failure::unsupportedFormat, "binary", {}, "", Severity::warning},
        {Failure::unsupportedFormat, "binary", "bzip2 data", "", Severity::warning},
        {Failure::unsupportedFormat, "rss_1_0", {}, "", Severity::warning},
        {Failure::unsupportedFormat, "html", {}, "Not well-formed XML: x", Severity::warning},
        {Failure::unsupportedFormat, {}, {}, "", Severity::warning},
        {Failure::unsupportedFormat, "UTF16", {}, "", Severity::warning},
        {Failure::malformed, {}, {}, "Not well-formed XML: mismatched tag", Severity::high},
        {Failure::malformed, {}, {}, "Root element is <html>", Severity::warning},
        {{}, {}, {}, "Not a valid gzip file: bad header", Severity::high},
        {{}, {}, {}, "", Severity::warning},
        {{}, {}, {}, "Fetch failed. Not well-formed XML: x", Severity::warning},
        {{}, "utf16", {}, "", Severity::warning},
    };
    for (const auto& c : cases) {
        auto value = fact();
        value.failure = c.failure;
        value.detectedFormat = c.detectedFormat;
        value.formatDetail = c.detail;
        EXPECT_EQ(SitemapFailureSeverity::severity(value, c.error), c.severity)
            << c.error << " / " << c.detectedFormat.value_or("-");
    }
}

} // namespace
} // namespace vantorel
