#pragma once

// One robots statement: the directives that one meta element, or one run of
// one X-Robots-Tag value, addresses to every crawler or to one user agent.

#include <VantorelCore/PageFacts/RobotsDirective.h>
#include <VantorelCore/Robots/SearchCrawler.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

enum class RobotsDirectiveOrigin { meta, header };

template <>
struct EnumTable<RobotsDirectiveOrigin> {
    static constexpr std::array entries{
        EnumEntry{RobotsDirectiveOrigin::meta, "meta"},
        EnumEntry{RobotsDirectiveOrigin::header, "x_robots_tag"},
    };
};

struct RobotsStatement {
    RobotsDirectiveOrigin origin = RobotsDirectiveOrigin::meta;
    // Absent when the statement addresses every crawler; otherwise the meta
    // name or the lower-cased agent prefix of the header items.
    std::optional<std::string> userAgent;
    std::string text; // as written; header statements carry "agent: " first
    std::vector<RobotsDirective> directives;
    bool inBody = false; // always false for header statements

    bool operator==(const RobotsStatement&) const = default;

    struct AgentPrefix {
        std::string agent;
        std::string rest;
        bool operator==(const AgentPrefix&) const = default;
    };

    // The statements of X-Robots-Tag values, one string per header field in
    // response order. An agent prefix never carries over into the next value.
    static std::vector<RobotsStatement> fromHeaders(const std::vector<std::string>& values);

    // "googlebot: noindex" names the agent googlebot; a known directive name
    // before the colon, or white space in it, is no agent.
    static std::optional<AgentPrefix> agentPrefix(std::string_view item);

    bool hasDirective(std::string_view name) const;

    // The statement as it stands in the page or the response. Not escaped.
    std::string markup() const;

    // googlebot and bingbot for every-crawler statements; the one named
    // crawler; none for any other agent.
    std::vector<SearchCrawler> searchCrawlers() const;
    bool reaches(SearchCrawler crawler) const;

    // The distinct directive names equal to `name` or "none", in first-appearance order.
    std::vector<std::string> directiveNames(std::string_view matching) const;

    // noindex or none / nofollow or none.
    bool saysNoindex() const;
    bool saysNofollow() const;
};

} // namespace vantorel
