/*
 * Holds a compact reader of stored crawl facts to the behaviour of the full decoder. The same
 * stored text goes through both: decodeStoredJSON() yields the whole facts, while fromStoredText()
 * yields a packed form that about() later opens for one URL. The first test compares what the two
 * say about a URL, the second whether they accept a text at all. The full decoder therefore serves
 * as the reference, also for texts with repeated keys.
 */
#include <Tests/Support/TextEdits.h>
#include <VantorelCore/CrawlFacts/PackedCrawlFacts.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Sitemaps/SitemapMembership.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// Slashes have to be escaped because the edits below search for and insert text such as
// "https:\/\/a.example\/b"; without the option they would not match.
std::string storedText(const CrawlFacts& facts) {
    return writeJSON(facts.toJSON(), {.escapeSlashes = true});
}

// Sitemaps listing pages over and over, one file under two addresses, an
// index, around the robots.txt facts the answers about a URL read too.
CrawlFacts listingFacts() {
    // The first sitemap lists /a twice, so counts matter as well as presence. /b is listed by two
    // entries, one of which redirects to the other's address, and the index lists no pages at all.
    CrawlFacts facts;
    facts.robotsTxt =
        RobotsTxtFact{.url = "https://a.example/robots.txt",
                      .outcome = RobotsTxtFact::Outcome::parsed,
                      .statusCode = 200,
                      .rules = RobotsTxt::fromText("User-agent: *\nDisallow: /private\n")};
    facts.blockedByRobots = {"https://a.example/private"};
    facts.sitemaps = {
        SitemapFact{.url = "https://a.example/s.xml",
                    .statusCode = 200,
                    .urls = {"https://a.example/a", "https://a.example/b", "https://a.example/a",
                             "https://a.example/c"}},
        SitemapFact{.url = "https://a.example/index.xml",
                    .statusCode = 200,
                    .childSitemaps = {"https://a.example/s.xml"}},
        SitemapFact{.url = "https://a.example/old.xml",
                    .statusCode = 200,
                    .urls = {"https://a.example/b"},
                    .finalURL = "https://a.example/s.xml"},
        SitemapFact{.url = "https://a.example/more.xml",
                    .statusCode = 200,
                    .urls = {"https://a.example/c", "https://a.example/d"},
                    .hreflang = std::vector<SitemapHreflangEntry>{{.url = "https://a.example/c"}}},
    };
    facts.linkGraph = LinkGraphHeuristics{2};
    return facts;
}

// Read for one URL, the facts are the whole facts with each sitemap listing
// that URL alone, as often as it does, so the same sitemaps list it.
TEST(PackedCrawlFacts, AboutOneURLEverySitemapListsThatURLAlone) {
    const std::string text = storedText(listingFacts());
    // The edited texts repeat a key with different contents. No row says which of the two values
    // wins: the packed reader only has to agree with the full decoder, and an added /d would show
    // up if it did not.
    const struct {
        const char* what;
        std::string text;
    } texts[] = {
        {"as stored", text},
        {"a list given twice",
         testing::replacedOnce(text, R"("urls":[)",
                               R"("urls":["https:\/\/a.example\/d"],"urls":[)")},
        {"the sitemaps given twice",
         testing::replacedOnce(
             text, R"("sitemaps":[)",
             R"("sitemaps":[{"url":"x","urls":["https:\/\/a.example\/d"]}],"sitemaps":[)")},
    };
    for (const auto& row : texts) {
        const CrawlFacts facts = decodeStoredJSON<CrawlFacts>(row.text);
        // Built from the complete lists, so it gives an answer that does not depend on the
        // narrowing done by about().
        const SitemapMembership membership(facts.sitemaps);
        const auto packed = PackedCrawlFacts::fromStoredText(row.text);
        ASSERT_TRUE(packed) << row.what;
        for (const std::string url :
             {"https://a.example/a", "https://a.example/b", "https://a.example/c",
              "https://a.example/d", "https://a.example/unlisted", ""}) {
            SCOPED_TRACE(std::string(row.what) + ": " + url);
            CrawlFacts expected = facts;
            // Sitemaps stay in place even when their list becomes empty, and repeats stay too: for
            // /a the first sitemap keeps two entries and the others keep none.
            for (auto& sitemap : expected.sitemaps)
                std::erase_if(sitemap.urls,
                              [&](const std::string& listed) { return listed != url; });
            const CrawlFacts about = packed->about(url);
            EXPECT_EQ(about, expected);
            // Looking the URL up in the narrowed facts has to find the same sitemaps as looking it
            // up in the whole ones.
            EXPECT_EQ(SitemapMembership::sitemapsListing(about.sitemaps, url),
                      membership.sitemaps(url));
        }
    }
}

TEST(PackedCrawlFacts, AreRefusedWhereTheWholeFactsAre) {
    const std::string text = storedText(listingFacts());
    // Each edit starts from the same valid text, so a refusal can only come from the edit itself.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        return testing::replacedOnce(text, from, to);
    };
    // Damage is placed inside a URL list, after the sitemaps and in unrelated facts, because a
    // reader that skips over parts could miss it. The edits to key names keep the text valid JSON,
    // so those rows test the facts and not the syntax. The NUL row passes its length of 8, as the
    // string would otherwise end at the NUL.
    const struct {
        const char* what;
        std::string text;
        bool readable;
    } cases[] = {
        {"as stored", text, true},
        {"a key given twice", replaced(R"("urls":[)", R"("urls":["x"],"urls":[)"), true},
        {"a listed URL that is no string", replaced(R"("https:\/\/a.example\/b")", "7"), false},
        {"not JSON inside a list", replaced(R"("urls":[)", R"("urls":[,)"), false},
        {"not JSON after the sitemaps", text + " x", false},
        {"robots.txt facts that do not read",
         replaced(R"("robotsTxt":{)", R"("robotsTxt":7,"wasRobotsTxt":{)"), false},
        {"no sitemaps", replaced(R"("sitemaps":)", R"("sitemapz":)"), false},
        {"a NUL byte", replaced(R"("https:)", std::string("\"\0https:", 8)), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The full decoder reports failure by throwing and the packed one by an empty optional, so
        // the exception is turned into a flag to compare them.
        bool wholeReads = true;
        try {
            decodeStoredJSON<CrawlFacts>(row.text);
        } catch (const DecodeError&) {
            wholeReads = false;
        }
        // Checks the table against the full decoder first, so a wrong expectation in a row is not
        // mistaken for a fault of the packed reader.
        EXPECT_EQ(wholeReads, row.readable);
        EXPECT_EQ(PackedCrawlFacts::fromStoredText(row.text).has_value(), row.readable);
    }
}

} // namespace
} // namespace vantorel
