#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/SourcePaths.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <VantorelCrawler/Sitemaps/SitemapParser.h>

#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>

namespace vantorel {
namespace {

using namespace SitemapParser;
using Format = SitemapFact::Format;

constexpr std::int64_t limit = 52'428'800;

std::string fixture(std::string_view name) {
    return testing::readFile(testing::sourceDirectory() /
                             "Tests/VantorelCrawler/Sitemaps/Fixtures" / std::string(name));
}

Read readFixture(std::string_view name, std::optional<Reference> reference = std::nullopt) {
    return read(fixture(name), false, limit, reference);
}

const Document& documentOf(const Read& result) {
    static const Document none;
    const auto* document = std::get_if<Document>(&result.content);
    EXPECT_NE(document, nullptr) << "not a document";
    return document ? *document : none;
}

std::string malformedMessage(const Content& content) {
    const auto* malformed = std::get_if<Malformed>(&content);
    return malformed ? malformed->message : "<not malformed>";
}

HreflangAlternate alternate(std::string lang, std::string href) {
    HreflangAlternate result;
    result.lang = std::move(lang);
    result.href = std::move(href);
    return result;
}

TEST(SitemapXML, PrefixedURLSet) {
    const Reference reference{dateFromSecondsSince1970(1'717'200'000),
                              SitemapEntryFacts::ReferenceSource::httpDateHeader};
    const auto result = readFixture("urlset-prefixed.xml", reference);
    const auto& document = documentOf(result);
    EXPECT_EQ(document.format, Format::xmlURLSet);
    EXPECT_EQ(
        document.locations,
        (std::vector<std::string>{"https://example.com/a", "https://example.com/b?x=1&y=2",
                                  "https://example.com/b-second", "https://example.com/cdata"}));
    EXPECT_EQ(document.entryCount, 4);
    EXPECT_EQ(result.declaredEncoding, "UTF-8");
    ASSERT_TRUE(result.entries);
    EXPECT_EQ(result.entries->priorityCount, 1);
    EXPECT_EQ(result.entries->changefreqCount, 1);
    EXPECT_EQ(result.entries->lastmodCount, 2);
    EXPECT_EQ(result.entries->invalidLastmodCount, 1);
    ASSERT_EQ(result.entries->invalidLastmods.size(), 1u);
    EXPECT_EQ(result.entries->invalidLastmods[0].loc, "https://example.com/cdata");
    EXPECT_EQ(result.entries->referenceSource, SitemapEntryFacts::ReferenceSource::httpDateHeader);
    EXPECT_TRUE(result.hreflang.empty());
    EXPECT_EQ(result.hreflangEntryCount, 0);
}

TEST(SitemapXML, SitemapIndex) {
    const auto result = readFixture("sitemap-index.xml");
    const auto& document = documentOf(result);
    EXPECT_EQ(document.format, Format::xmlSitemapIndex);
    EXPECT_EQ(document.locations,
              (std::vector<std::string>{"https://example.com/sitemap-pages.xml.gz",
                                        "/sitemap-relative.xml"}));
    ASSERT_TRUE(result.entries);
    EXPECT_EQ(result.entries->lastmodCount, 1);
    EXPECT_EQ(result.entries->relativeLocCount, 1);
    EXPECT_FALSE(result.entries->referenceSource);
}

TEST(SitemapXML, HreflangAnnotations) {
    const auto result = readFixture("hreflang.xml");
    EXPECT_EQ(documentOf(result).locations,
              (std::vector<std::string>{"https://example.com/en/", "https://example.com/plain/"}));
    ASSERT_EQ(result.hreflang.size(), 1u);
    EXPECT_EQ(result.hreflangEntryCount, 1);
    EXPECT_EQ(result.hreflang[0].url, "https://example.com/en/");
    EXPECT_EQ(result.hreflang[0].alternates,
              (std::vector{alternate("en", "https://example.com/en/"),
                           alternate("de", "https://example.com/de/")}));
    EXPECT_EQ(result.hreflang[0].alternatesTruncated, std::nullopt);
}

TEST(SitemapXML, StoredLocationsNeverKeepCredentials) {
    const std::string body =
        R"(<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9" )"
        R"(xmlns:xhtml="http://www.w3.org/1999/xhtml">)"
        R"(<url><loc>https://u:p@example.com/en/</loc>)"
        R"(<xhtml:link rel="alternate" hreflang="de" href="https://u:p@example.com/de/"/></url>)"
        R"(<url><loc>//u:p@example.com/relative</loc></url></urlset>)";
    const auto result = read(body, false, limit, std::nullopt);
    ASSERT_EQ(result.hreflang.size(), 1u);
    EXPECT_EQ(result.hreflang[0].url, "https://example.com/en/");
    EXPECT_EQ(result.hreflang[0].alternates,
              (std::vector{alternate("de", "https://example.com/de/")}));
    ASSERT_TRUE(result.entries);
    EXPECT_EQ(result.entries->relativeLocs, (std::vector<std::string>{"//example.com/relative"}));
}

TEST(SitemapXML, HreflangAlternatesAreCappedPerEntry) {
    std::string xml = "<urlset xmlns:xhtml=\"http://www.w3.org/1999/xhtml\"><url>"
                      "<loc>https://example.com/</loc>";
    for (int i = 0; i < 101; ++i)
        xml += "<xhtml:link rel=\"alternate\" hreflang=\"x" + std::to_string(i) +
               "\" href=\"https://example.com/" + std::to_string(i) + "\"/>";
    xml += "</url></urlset>";
    const auto result = read(xml, false, limit, std::nullopt);
    ASSERT_EQ(result.hreflang.size(), 1u);
    EXPECT_EQ(result.hreflang[0].alternates.size(), 100u);
    EXPECT_EQ(result.hreflang[0].alternates.back().lang, "x99");
    EXPECT_EQ(result.hreflang[0].alternatesTruncated, true);
}

TEST(SitemapXML, Feeds) {
    struct Case {
        std::string fixture;
        Format format;
        std::vector<std::string> locations;
    };
    const std::vector<Case> cases{
        {"rss2.xml", Format::rss2, {"https://example.com/posts/1", "https://example.com/posts/3"}},
        {"atom1.xml",
         Format::atom1,
         {"https://example.com/posts/1", "https://example.com/posts/2"}},
        {"atom03-prefixed.xml", Format::atom03, {"https://example.com/old-post"}},
    };
    for (const auto& [name, format, locations] : cases) {
        const auto result = readFixture(name);
        EXPECT_EQ(documentOf(result).format, format) << name;
        EXPECT_EQ(documentOf(result).locations, locations) << name;
        // Feeds have no entry statistics and no hreflang.
        EXPECT_FALSE(result.entries) << name;
        EXPECT_TRUE(result.hreflang.empty()) << name;
    }
}

TEST(SitemapXML, RefusedRoots) {
    const std::vector<std::pair<std::string, Content>> cases{
        {fixture("rss091.xml"), Unsupported{"rss_version", "RSS version 0.91"}},
        {"<rss><channel/></rss>", Unsupported{"rss_version", "RSS without a version"}},
        {"<feed xmlns=\"http://example.com/not-atom\"/>",
         Unsupported{"feed_namespace", "<feed> in namespace http://example.com/not-atom"}},
        {"<a:feed xmlns=\"http://www.w3.org/2005/Atom\"/>",
         Unsupported{"feed_namespace", "<feed> without the Atom namespace"}},
        {"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>",
         Unsupported{"rss_1_0", "RSS 1.0 (RDF)"}},
        {fixture("html-root.xml"), Unsupported{"xml_root", "root element <html>"}},
        {"<" + std::string(120, 'n') + "/>",
         Unsupported{"xml_root", "root element <" + std::string(100, 'n') + "\u2026>"}},
        // A refusal wins over a later parse error.
        {"<catalog><broken></catalog>", Unsupported{"xml_root", "root element <catalog>"}},
    };
    for (const auto& [xml, expected] : cases)
        EXPECT_EQ(read(xml, false, limit, std::nullopt).content, expected) << xml;
}

TEST(SitemapXML, ParseErrorsCarryTheLine) {
    EXPECT_EQ(malformedMessage(read("<urlset>\n<url><loc>https://example.com/</url>\n</urlset>",
                                    false, limit, std::nullopt)
                                   .content),
              "Not well-formed XML: mismatched tag (line 2)");
    // Locations gathered before the error are dropped with it.
    const auto broken =
        read("<urlset><url><loc>https://example.com/</loc></url>", false, limit, std::nullopt);
    EXPECT_TRUE(malformedMessage(broken.content).starts_with("Not well-formed XML: "));
    EXPECT_FALSE(broken.entries);
    // An XML declaration after white space is not well-formed either.
    EXPECT_TRUE(malformedMessage(
                    read("\n<?xml version=\"1.0\"?><urlset/>", false, limit, std::nullopt).content)
                    .starts_with("Not well-formed XML: "));
}

TEST(SitemapXML, NestedURLElementIsNoEntry) {
    const auto result = read("<urlset><group><url><loc>https://example.com/deep</loc></url></group>"
                             "<url><loc>https://example.com/top</loc></url></urlset>",
                             false, limit, std::nullopt);
    EXPECT_EQ(documentOf(result).locations, (std::vector<std::string>{"https://example.com/top"}));
}

TEST(SitemapXML, SingleByteDeclaredEncodingsAreRead) {
    const auto result = readFixture("windows-1252.xml");
    EXPECT_EQ(documentOf(result).locations,
              (std::vector<std::string>{"https://example.com/caf\u00e9-\u20ac",
                                        "https://example.com/\u201cquoted\u201d"}));
    EXPECT_EQ(result.declaredEncoding, "windows-1252");

    const std::string koi8 = "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>"
                             "<urlset><url><loc>https://example.com/\xD0\xD2</loc></url></urlset>";
    EXPECT_EQ(documentOf(read(koi8, false, limit, std::nullopt)).locations,
              (std::vector<std::string>{"https://example.com/\u043f\u0440"}));

    // Charsets nobody knows, or that need more than one byte per character,
    // stay unreadable.
    for (const auto* name : {"x-no-such-charset", "Shift_JIS"}) {
        const auto xml = std::string("<?xml version=\"1.0\" encoding=\"") + name +
                         "\"?><urlset><url><loc>https://example.com/</loc></url></urlset>";
        EXPECT_TRUE(malformedMessage(read(xml, false, limit, std::nullopt).content)
                        .starts_with("Not well-formed XML: "))
            << name;
    }
}

TEST(SitemapXML, DeclaredCharsetNamesAreNotKeptAfterTheParse) {
    // The name comes from the site; sitemaps declaring ever new names must
    // not make the process hold on to them.
    const auto inUse = [] {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const auto before = inUse();
    for (int i = 0; i < 200; ++i) {
        const auto name = "x-" + std::to_string(i) + std::string(100'000, 'a');
        const auto xml = "<?xml version=\"1.0\" encoding=\"" + name +
                         "\"?><urlset><url><loc>https://example.com/</loc></url></urlset>";
        EXPECT_TRUE(malformedMessage(read(xml, false, limit, std::nullopt).content)
                        .starts_with("Not well-formed XML: "));
    }
    EXPECT_LT(inUse(), before + 4'000'000);
}

TEST(SitemapXML, ExternalEntitiesAreNeverLoaded) {
    testing::TemporaryDirectory directory;
    const auto secretPath = directory.path() / "secret.txt";
    std::ofstream(secretPath) << "TOP-SECRET-CONTENT";
    testing::LocalHTTPServer server;
    server.route("/entity", testing::Reply::text("SERVED-ENTITY", "text/plain"));
    server.route("/dtd",
                 testing::Reply::text("<!ENTITY remote \"SERVED-DTD\">", "application/xml-dtd"));

    const auto fileEntity = "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [\n"
                            "  <!ENTITY file SYSTEM \"file://" +
                            secretPath.string() +
                            "\">\n"
                            "  <!ENTITY web SYSTEM \"" +
                            server.url("/entity") +
                            "\">\n"
                            "  <!ENTITY % parameter SYSTEM \"" +
                            server.url("/dtd") +
                            "\">\n  %parameter;\n]>\n"
                            "<urlset><url><loc>https://example.com/&file;</loc></url>"
                            "<url><loc>https://example.com/&web;</loc></url></urlset>";
    const auto externalSubset = "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset SYSTEM \"" +
                                server.url("/dtd") +
                                "\">\n<urlset><url><loc>https://example.com/&remote;</loc></url>"
                                "</urlset>";
    for (const auto& xml : {fileEntity, externalSubset}) {
        const auto result = read(xml, false, limit, std::nullopt);
        const auto* document = std::get_if<Document>(&result.content);
        if (document) {
            for (const auto& location : document->locations) {
                EXPECT_EQ(location.find("TOP-SECRET"), std::string::npos);
                EXPECT_EQ(location.find("SERVED"), std::string::npos);
            }
        }
    }
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST(SitemapXML, EntityAmplificationIsRefused) {
    const auto result = readFixture("billion-laughs.xml");
    EXPECT_TRUE(malformedMessage(result.content).starts_with("Not well-formed XML: "))
        << malformedMessage(result.content);
}

// An internal entity of `entityLength` characters, used in `uses` locations.
std::string sitemapExpandingEntity(std::size_t entityLength, int uses) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [<!ENTITY p \"" +
                      std::string(entityLength, 'a') + "\">]>\n<urlset>";
    for (int i = 0; i < uses; ++i)
        xml += "<url><loc>https://example.com/&p;</loc></url>";
    return xml + "</urlset>";
}

TEST(SitemapXML, ModestEntityAmplificationIsRefusedToo) {
    // About 12 MB of locations from half a megabyte: well under a hundredfold,
    // yet far more text than the document holds.
    const auto expanding = read(sitemapExpandingEntity(1000, 12'000), false, limit, std::nullopt);
    EXPECT_TRUE(malformedMessage(expanding.content).starts_with("Not well-formed XML: "))
        << malformedMessage(expanding.content);

    // A small entity used a few times is still read.
    const auto small = read(sitemapExpandingEntity(10, 3), false, limit, std::nullopt);
    EXPECT_EQ(documentOf(small).entryCount, 3);
}

} // namespace
} // namespace vantorel
