#pragma once

// A parsed robots.txt file (RFC 9309 syntax, with Sitemap, Crawl-delay and
// Content-Signal lines) and the answers it gives: may a crawler named by
// these tokens fetch this URL, and which rule and group decided. Parsing
// never fails; what cannot be used is kept as a line problem. Values are
// plain records, safe to share across threads once built.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Robots/CloudflareManagedMarkers.h>
#include <VantorelCore/Robots/ContentSignal.h>
#include <VantorelCore/Robots/SearchCrawler.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/URL/URL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct RobotsTxt {
    // One Allow or Disallow line.
    struct Rule {
        bool allow = false;
        std::string pattern; // as written, trimmed; never empty after a parse
        std::optional<std::int64_t> line;

        // The rule as a robots.txt line: "Disallow: /private/".
        std::string text() const;

        bool operator==(const Rule&) const = default;

        Json toJSON() const;
        static Rule fromJSON(const Json& json);
    };

    // The user agents of consecutive User-agent lines with the rules after them.
    struct Group {
        // Lower-case tokens, or "*"; never empty; duplicates kept.
        std::vector<std::string> agents;
        std::vector<Rule> rules;
        // The raw value of the last Crawl-delay line; may be empty.
        std::optional<std::string> crawlDelay;
        std::optional<std::int64_t> line; // of the first User-agent line

        bool operator==(const Group&) const = default;

        Json toJSON() const;
        static Group fromJSON(const Json& json);
    };

    // One line that cannot be used.
    struct LineProblem {
        enum class Kind {
            unknownDirective,
            malformed,
            ruleOutsideGroup,
            invalidPath,
            invalidSitemap,
            invalidUserAgent,
        };

        std::int64_t line = 0;
        Kind kind = Kind::malformed;
        std::string text; // the whole line trimmed, at most 200 characters

        bool operator==(const LineProblem&) const = default;

        Json toJSON() const;
        static LineProblem fromJSON(const Json& json);
    };

    // The answer for one URL.
    struct Verdict {
        bool allowed = true;
        std::optional<Rule> rule;         // absent when no rule matched or for "/robots.txt"
        std::optional<std::string> group; // the token whose groups applied, or "*"

        bool operator==(const Verdict&) const = default;
    };

    // The rules that apply to a list of tokens, and the token that chose them.
    struct MatchingRules {
        std::optional<std::string> token;
        std::vector<Rule> rules;

        bool operator==(const MatchingRules&) const = default;
    };

    // A rule of the selected groups, with their token.
    struct GroupRule {
        std::string group;
        Rule rule;

        bool operator==(const GroupRule&) const = default;
    };

    struct CrawlDelay {
        std::string token;
        std::string value; // as written in the file

        bool operator==(const CrawlDelay&) const = default;
    };

    // A key and value split from a line.
    struct Directive {
        std::string key; // trimmed and lower-cased; may be empty
        std::string value;

        bool operator==(const Directive&) const = default;
    };

    // The amount of robots.txt that Google reads (500 KiB).
    static constexpr std::size_t maxBytes = 512000;
    // The program's own robots.txt token.
    static constexpr std::string_view productToken = "vantorel";

    static constexpr std::size_t maxStoredProblems = 50;
    static constexpr std::size_t maxStoredIgnoredRules = 20;
    static constexpr std::int64_t maxTextCharacters = 200;
    // A hostile file may alternate User-agent and Content-Signal lines in one
    // group; these caps keep the stored copies of its agents bounded.
    static constexpr std::size_t maxStoredContentSignals = 100;
    static constexpr std::size_t maxContentSignalAgents = 100;

    std::vector<Group> groups;         // in the order of their first User-agent line
    std::vector<std::string> sitemaps; // every non-empty Sitemap value, in file order
    std::vector<LineProblem> problems; // the first maxStoredProblems
    std::int64_t problemCount = 0;
    // The size of the whole body, not only of the parsed part.
    std::optional<std::int64_t> byteCount;
    // Allow and Disallow lines beyond the byte limit: the first
    // maxStoredIgnoredRules, and the count of all.
    std::vector<Rule> ignoredRules;
    std::int64_t ignoredRuleCount = 0;
    std::vector<ContentSignal> contentSignals; // the first maxStoredContentSignals
    // Present after every parse; absent in values built from parts or read
    // from documents stored before the markers were recorded.
    std::optional<CloudflareManagedMarkers> cloudflareManaged;

    RobotsTxt() = default;
    // A value with these groups and sitemaps and nothing else.
    RobotsTxt(std::vector<Group> groups, std::vector<std::string> sitemaps);

    // Parses the first `byteLimit` bytes of a body as robots.txt (invalid
    // UTF-8 becomes U+FFFD) and collects the Allow and Disallow lines beyond
    // them into ignoredRules.
    static RobotsTxt fromData(std::string_view data, std::size_t byteLimit);
    // Parses a whole text without a limit.
    static RobotsTxt fromText(std::string_view text);
    // Every list empty, both counts 0.
    static const RobotsTxt& empty();

    // Cuts the line at its first "#" and splits what is before it at the
    // first ":"; nothing when there is no colon.
    static std::optional<Directive> splitDirective(std::string_view line);
    // "*" for a value that starts with "*"; otherwise the leading run of
    // ASCII letters, "-" and "_", lower-cased ("Googlebot/2.1" gives
    // "googlebot"); empty when there is none.
    static std::string userAgentToken(std::string_view value);

    // --- Matching ------------------------------------------------------------

    // The rules of every group that names the first token (in the given
    // order) any group names, else of every "*" group, else none.
    MatchingRules matchingRules(const std::vector<std::string>& tokens) const;
    // Tokens are compared exactly with the groups' lower-case tokens.
    Verdict verdict(const URL& url, const std::vector<std::string>& agents) const;
    // Googlebot asks for "googlebot"; Bingbot for "bingbot", then "msnbot".
    Verdict verdict(const URL& url, SearchCrawler crawler) const;
    // The token is lower-cased here.
    bool isAllowed(const URL& url, std::string_view userAgent) const;

    // A rule that disallows the whole site ("/", "/*" or "*") among the
    // selected rules, when they hold no Allow rule. Tokens are lower-cased here.
    std::optional<GroupRule> disallowEverythingRule(const std::vector<std::string>& agents) const;
    std::optional<GroupRule> disallowEverythingRule(SearchCrawler crawler) const;

    // The Crawl-delay Bing uses: that of the last bingbot group with one,
    // else of the last msnbot group, else of the last "*" group.
    std::optional<CrawlDelay> bingCrawlDelay() const;

    // The percent-encoded path ("/" when empty) and, when the URL has a query
    // (even an empty one), "?" and the query, as written in the URL.
    static std::string matchPath(const URL& url);
    // Both sides are percent-encoded with the same character set before they
    // are compared, as RFC 9309 asks, so a literal ";" in a rule matches a
    // literal ";" in the path.
    static bool patternMatches(std::string_view pattern, std::string_view matchPath);

    bool operator==(const RobotsTxt&) const = default;

    Json toJSON() const;
    static RobotsTxt fromJSON(const Json& json);
};

template <>
struct EnumTable<RobotsTxt::LineProblem::Kind> {
    using Kind = RobotsTxt::LineProblem::Kind;
    static constexpr std::array entries{
        EnumEntry{Kind::unknownDirective, "unknown_directive"},
        EnumEntry{Kind::malformed, "malformed"},
        EnumEntry{Kind::ruleOutsideGroup, "rule_outside_group"},
        EnumEntry{Kind::invalidPath, "invalid_path"},
        EnumEntry{Kind::invalidSitemap, "invalid_sitemap"},
        EnumEntry{Kind::invalidUserAgent, "invalid_user_agent"},
    };
};

} // namespace vantorel
