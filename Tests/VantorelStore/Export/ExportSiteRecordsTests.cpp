// The robots.txt, sitemap and indexing records of the JSON export.

#include <VantorelStore/Export/ExportPageIndexing.h>
#include <VantorelStore/Export/ExportRobotsTxt.h>
#include <VantorelStore/Export/ExportSitemap.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using Status = PageIndexingStatus::Status;

TEST(ExportRobotsTxtTests, AParsedFileGivesItsGroupsRulesAndBingCrawlDelay) {
    // The first group is for every crawler, the second names two agents in a row that share its
    // rules. The last line is no directive and has to be counted as invalid.
    RobotsTxtFact fact{
        .url = "https://shop.example/robots.txt",
        .outcome = RobotsTxtFact::Outcome::parsed,
        .statusCode = 200,
        .rules = RobotsTxt::fromText("User-agent: *\nDisallow: /private/\nCrawl-delay: 9\n\n"
                                     "User-agent: msnbot\nUser-agent: bingbot\nAllow: /\n"
                                     "Crawl-delay: 2\nSitemap: https://shop.example/s.xml\n"
                                     "Nonsense here\n"),
        .redirects =
            std::vector<RedirectHop>{
                {.url = "http://shop.example/robots.txt", .statusCode = 301},
                {.url = "https://www.shop.example/robots.txt", .statusCode = 301}},
        .finalURL = "https://shop.example/robots.txt",
        .byteCount = 12345,
    };
    // The fetch recorded 12345 bytes and the parsed rules 118. Two different numbers show that the
    // export takes the size from the rules.
    fact.rules->byteCount = 118;
    // A rule can lack its line number. The line key is then left out of that rule, as the expected
    // "Allow: /" entry shows.
    fact.rules->groups[1].rules[0].line.reset();

    // Two hops are written as the number 2, not as a list. Crawl delays stay text, and
    // bing_crawl_delay takes "2" from the group that names bingbot, not "9" from the star group.
    const Json expected = Json::parse(R"({
        "url": "https://shop.example/robots.txt", "outcome": "parsed", "status_code": 200,
        "final_url": "https://shop.example/robots.txt", "redirects": 2, "bytes": 118,
        "sitemaps": ["https://shop.example/s.xml"],
        "groups": [
            {"user_agents": ["*"], "rules": [{"allow": false, "pattern": "/private/", "line": 2}],
             "crawl_delay": "9"},
            {"user_agents": ["msnbot", "bingbot"], "rules": [{"allow": true, "pattern": "/"}],
             "crawl_delay": "2"}
        ],
        "bing_crawl_delay": "2", "invalid_lines": 1, "ignored_rules_after_limit": 0
    })");
    EXPECT_EQ(ExportRobotsTxt::make(fact).toJSON(), expected);
}

TEST(ExportRobotsTxtTests, RuleDerivedKeysNeedParsedRules) {
    struct Case {
        const char* name;
        RobotsTxtFact fact;
        Json expected;
    };
    // The unreachable file has no rules, so sitemaps, groups and the line counters are missing
    // altogether; having no hop list still gives redirects 0, and the transport failure adds no
    // key. The Googlebot delay appears in its group but does not produce a bing_crawl_delay. An
    // empty file does count as parsed, so its lists are written empty and its counters as 0.
    const std::vector<Case> cases{
        {"unreachable, no hop list",
         {.url = "https://shop.example/robots.txt",
          .outcome = RobotsTxtFact::Outcome::unreachable,
          .statusCode = 0,
          .fetchError = "Timed out",
          .byteCount = 10,
          .transportFailure = TransportFailure::timeout},
         Json::parse(R"({"url": "https://shop.example/robots.txt", "outcome": "unreachable",
                         "status_code": 0, "fetch_error": "Timed out", "redirects": 0})")},
        {"parsed without groups, crawl delay only for another crawler",
         {.url = "https://shop.example/robots.txt",
          .outcome = RobotsTxtFact::Outcome::parsed,
          .statusCode = 200,
          .rules = RobotsTxt::fromText("User-agent: googlebot\nCrawl-delay: 3\n")},
         Json::parse(R"({"url": "https://shop.example/robots.txt", "outcome": "parsed",
                         "status_code": 200, "redirects": 0, "sitemaps": [],
                         "groups": [{"user_agents": ["googlebot"], "rules": [],
                                     "crawl_delay": "3"}],
                         "invalid_lines": 0, "ignored_rules_after_limit": 0})")},
        {"empty file",
         {.url = "https://shop.example/robots.txt",
          .outcome = RobotsTxtFact::Outcome::parsed,
          .statusCode = 200,
          .rules = RobotsTxt::fromText("")},
         Json::parse(R"({"url": "https://shop.example/robots.txt", "outcome": "parsed",
                         "status_code": 200, "redirects": 0, "sitemaps": [], "groups": [],
                         "invalid_lines": 0, "ignored_rules_after_limit": 0})")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Json json = ExportRobotsTxt::make(row.fact).toJSON();
        // A parse records the body's size; the cases compare the rest.
        json.erase("bytes");
        // Equality of the whole object also fails on an additional key, which is what proves that
        // the rule-derived ones are absent.
        EXPECT_EQ(json, row.expected);
    }
}

TEST(ExportSitemapTests, WritesAll24KeysWithNullsForWhatWasNotRecorded) {
    // Four fields are set and the others are left at their defaults, so the expected nulls show
    // what an unrecorded value looks like.
    const SitemapFact bare{.url = "https://shop.example/sitemap.xml",
                           .source = SitemapFact::Source::defaultLocation,
                           .statusCode = 404,
                           .error = "HTTP 404"};
    // Unlike the robots.txt record, this one keeps its keys and writes null for what is unknown.
    // The truncation flag and the two list sizes can be told without a parsed file, so they are
    // false and 0 instead.
    const Json expected = Json::parse(R"({
        "url": "https://shop.example/sitemap.xml", "source": "default_location",
        "status_code": 404, "error": "HTTP 404", "failure": null, "format": null,
        "compressed": null, "bytes": null, "uncompressed_bytes": null, "entry_count": null,
        "entries_truncated": false, "url_count": 0, "child_sitemap_count": 0,
        "detected_format": null, "format_detail": null, "content_type": null,
        "lastmod_count": null, "invalid_lastmod_count": null, "future_lastmod_count": null,
        "priority_count": null, "changefreq_count": null, "relative_loc_count": null,
        "declared_encoding": null, "hreflang_entry_count": null
    })");
    const Json json = ExportSitemap::make(bare).toJSON();
    EXPECT_EQ(json, expected);
    // The number is pinned apart from the comparison, so that a key dropped from both the export
    // and the expected text is still noticed.
    EXPECT_EQ(json.size(), 24u);
}

TEST(ExportSitemapTests, CountsEntryFactsAndTheProtocolLimit) {
    // The six counts have six different values, so two fields swapped in the export would fail the
    // checks at the end of the loop.
    SitemapEntryFacts entries;
    entries.lastmodCount = 4;
    entries.invalidLastmodCount = 1;
    entries.futureLastmodCount = 2;
    entries.priorityCount = 3;
    entries.changefreqCount = 5;
    entries.relativeLocCount = 6;
    struct Case {
        const char* name;
        std::optional<std::int64_t> entryCount;
        std::optional<SitemapEntryFacts> entries;
        std::optional<std::int64_t> hreflangCount;
        bool truncated;
        Json hreflangWritten;
        Json lastmodWritten;
    };
    // Exactly 50000 entries is within the limit and 50001 is past it. An unset hreflang count
    // becomes 0 when entry facts exist, since the entries were looked at, and null when they do
    // not. A count that was recorded is written either way, as 2 is in the last case.
    const std::vector<Case> cases{
        {"at the limit", 50000, entries, std::nullopt, false, 0, 4},
        {"past the limit", 50001, entries, 7, true, 7, 4},
        {"no entry facts", 12, std::nullopt, std::nullopt, false, nullptr, nullptr},
        {"hreflang without entry facts", std::nullopt, std::nullopt, 2, false, 2, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The lists hold two URLs and one child sitemap while the entry count goes up to 50001.
        // The exported list sizes therefore have to come from the lists and not from the entry
        // count.
        const SitemapFact fact{.url = "https://shop.example/s.xml",
                               .source = SitemapFact::Source::sitemapIndex,
                               .statusCode = 200,
                               .urls = {"https://shop.example/a", "https://shop.example/b"},
                               .childSitemaps = {"https://shop.example/c.xml"},
                               .format = SitemapFact::Format::atom03,
                               .failure = SitemapFact::Failure::tooLarge,
                               .entryCount = row.entryCount,
                               .entries = row.entries,
                               .hreflangEntryCount = row.hreflangCount};
        const Json json = ExportSitemap::make(fact).toJSON();
        EXPECT_EQ(json["entries_truncated"], row.truncated);
        EXPECT_EQ(json["hreflang_entry_count"], row.hreflangWritten);
        EXPECT_EQ(json["lastmod_count"], row.lastmodWritten);
        EXPECT_EQ(json["url_count"], 2);
        EXPECT_EQ(json["child_sitemap_count"], 1);
        EXPECT_EQ(json["source"], "sitemap_index");
        EXPECT_EQ(json["format"], "atom_0_3");
        EXPECT_EQ(json["failure"], "too_large");
        // These counts exist in the cases that carry entry facts; for the others the null
        // lastmod_count above stands for the group.
        if (row.entries) {
            EXPECT_EQ(json["invalid_lastmod_count"], 1);
            EXPECT_EQ(json["future_lastmod_count"], 2);
            EXPECT_EQ(json["priority_count"], 3);
            EXPECT_EQ(json["changefreq_count"], 5);
            EXPECT_EQ(json["relative_loc_count"], 6);
        }
    }
}

TEST(ExportPageIndexingTests, LabelsAndSearchConsoleMarksFollowTheWinningStatus) {
    struct Case {
        Status status;
        const char* label;
        bool googleLabel;
    };
    // The mark says whether the label counts as a Search Console one, and similar statuses can
    // differ: the 404 has it and the 410 does not. The noindex label uses typographic quotes, so
    // plain ones would not match.
    const std::vector<Case> cases{
        {Status::blockedByRobotsTxt, "URL blocked by robots.txt", true},
        {Status::noResponse, "No HTTP response", false},
        {Status::notFound, "Not found (404)", true},
        {Status::gone, "Not found (410)", false},
        {Status::rateLimited, "Rate limited (429)", false},
        {Status::noindex, "URL marked \u2018noindex\u2019", true},
        {Status::soft404, "Soft 404", true},
        {Status::noExclusionDetected, "No exclusion detected", false},
        {Status::notEvaluated, "Not evaluated", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(rawValue(row.status));
        // A list with a single status makes that status the winner, so label and mark can be
        // checked for one status at a time.
        const auto status = PageIndexingStatus::withLists({row.status}, {}, {});
        const Json json = ExportPageIndexing::make(status).toJSON();
        // The status text appears twice, as the winner and as the one entry of the list. The two
        // empty lists are written as arrays and not left out.
        EXPECT_EQ(json, (Json{{"status", rawValue(row.status)},
                              {"label", row.label},
                              {"google_label", row.googleLabel},
                              {"statuses", Json::array({rawValue(row.status)})},
                              {"qualifiers", Json::array()},
                              {"not_evaluated", Json::array()}}));
    }
}

TEST(ExportPageIndexingTests, ListsKeepTheStatusOrderAndBlockedURLsCarryThem) {
    using Q = PageIndexingStatus::Qualifier;
    using C = PageIndexingStatus::Check;
    // Statuses and qualifiers are given in reverse of the expected order, so the lists have to be
    // sorted when they are built. The winner is the first status after sorting:
    // blocked_by_robots_txt, although noindex was passed first.
    const auto status = PageIndexingStatus::withLists({Status::noindex, Status::blockedByRobotsTxt},
                                                      {Q::orphan, Q::blockedButReferenced},
                                                      {C::soft404, C::orphan});
    // A blocked URL has no page record to hold its indexing data, so its own record nests the same
    // object under page_indexing.
    const ExportBlockedURL blocked{"https://shop.example/private/a",
                                   ExportPageIndexing::make(status)};
    EXPECT_EQ(blocked.toJSON(), Json::parse(R"({
        "url": "https://shop.example/private/a",
        "page_indexing": {
            "status": "blocked_by_robots_txt", "label": "URL blocked by robots.txt",
            "google_label": true, "statuses": ["blocked_by_robots_txt", "noindex"],
            "qualifiers": ["blocked_but_referenced", "orphan"],
            "not_evaluated": ["soft_404", "orphan"]
        }
    })"));
}

} // namespace
} // namespace vantorel
