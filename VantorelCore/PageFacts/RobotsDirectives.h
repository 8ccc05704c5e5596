#pragma once

// The robots statements of one page (meta elements first, then X-Robots-Tag
// header statements) and what they add up to per search crawler. Built on
// demand, never stored. isNoindex() is the one definition of a page's
// noindex for the whole system.

#include <VantorelCore/PageFacts/RobotsMetaTag.h>
#include <VantorelCore/PageFacts/RobotsStatement.h>
#include <VantorelCore/Robots/SearchCrawler.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorel {

struct RobotsDirectives {
    std::vector<RobotsStatement> statements;

    bool operator==(const RobotsDirectives&) const = default;

    // Which search engines a page's noindex reaches.
    enum class NoindexScope {
        allSearchEngines,
        googleAndBing,
        googleOnly,
        bingOnly,
        noWebSearchEngine
    };

    struct Conflict {
        std::string first;
        std::string second;
        bool operator==(const Conflict&) const = default;
    };

    struct UnavailableAfter {
        std::string value;        // as written; empty when the directive had none
        std::optional<Date> date; // absent when the value does not parse
        bool operator==(const UnavailableAfter&) const = default;
    };

    // The noindexed crawlers split by whether they are also nofollow.
    struct NoindexNofollowSplit {
        std::vector<SearchCrawler> alsoNofollow;
        std::vector<SearchCrawler> notNofollow;
        bool operator==(const NoindexNofollowSplit&) const = default;
    };

    RobotsDirectives() = default;
    explicit RobotsDirectives(std::vector<RobotsStatement> statements_)
        : statements(std::move(statements_)) {}
    RobotsDirectives(const std::vector<RobotsMetaTag>& metaTags,
                     const std::vector<std::string>& headers);

    // The directives of a page record: its robotsMetaTags, or for records
    // stored before those existed, one "robots" tag per robotsMeta entry;
    // then its X-Robots-Tag values.
    static RobotsDirectives fromRecorded(const std::optional<std::vector<RobotsMetaTag>>& metaTags,
                                         const std::vector<std::string>& legacyRobotsMeta,
                                         const std::vector<std::string>& headers);

    std::vector<RobotsStatement> statementsFor(SearchCrawler crawler) const;
    bool isNoindex(SearchCrawler crawler) const;
    bool isNofollow(SearchCrawler crawler) const;
    bool isNoindex() const;
    std::vector<SearchCrawler> noindexCrawlers() const;
    // Every statement that says noindex, of any origin and user agent.
    std::vector<RobotsStatement> noindexStatements() const;
    NoindexScope noindexScope() const;

    // The distinct directives reaching the crawler, in statement and written order.
    std::vector<RobotsDirective> directivesFor(SearchCrawler crawler) const;
    std::vector<Conflict> conflicts(SearchCrawler crawler) const;
    // "index vs. noindex"
    std::vector<std::string> conflictDescriptions(SearchCrawler crawler) const;
    std::optional<UnavailableAfter> unavailableAfter(SearchCrawler crawler) const;

    NoindexNofollowSplit noindexNofollowSplit() const;

    // One line per statement's markup, and a "noindex for …" line; "No directives" when empty.
    std::string displayText() const;
};

// The scope's display text follows "noindex for ".
template <>
struct EnumTable<RobotsDirectives::NoindexScope> {
    using Scope = RobotsDirectives::NoindexScope;
    static constexpr std::array entries{
        EnumEntry{Scope::allSearchEngines, "all_search_engines", "all search engines"},
        EnumEntry{Scope::googleAndBing, "google_and_bing", "Google and Bing"},
        EnumEntry{Scope::googleOnly, "google_only", "Google only"},
        EnumEntry{Scope::bingOnly, "bing_only", "Bing only"},
        EnumEntry{Scope::noWebSearchEngine, "no_web_search_engine", "no web search engine"},
    };
};

} // namespace vantorel
