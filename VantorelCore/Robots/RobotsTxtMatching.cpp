#include <VantorelCore/Robots/RobotsPattern.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel {

namespace {

bool names(const RobotsTxt::Group& group, std::string_view token) {
    return std::find(group.agents.begin(), group.agents.end(), token) != group.agents.end();
}

// The groups whose rules apply to the tokens, with the token that chose them.
struct Selection {
    std::optional<std::string> token;
    std::vector<const RobotsTxt::Group*> groups;
};

Selection select(const RobotsTxt& robots, const std::vector<std::string>& tokens) {
    const auto groupsNaming = [&](std::string_view token) {
        std::vector<const RobotsTxt::Group*> found;
        for (const auto& group : robots.groups) {
            if (names(group, token))
                found.push_back(&group);
        }
        return found;
    };
    for (const std::string& token : tokens) {
        if (auto found = groupsNaming(token); !found.empty())
            return Selection{token, std::move(found)};
    }
    if (auto found = groupsNaming("*"); !found.empty())
        return Selection{"*", std::move(found)};
    return {};
}

std::vector<std::string> lowercased(const std::vector<std::string>& tokens) {
    std::vector<std::string> result;
    result.reserve(tokens.size());
    for (const auto& token : tokens)
        result.push_back(Text::lowercased(token));
    return result;
}

std::vector<std::string> tokensOf(SearchCrawler crawler) {
    const auto tokens = robotsTxtTokens(crawler);
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

} // namespace

RobotsTxt::MatchingRules RobotsTxt::matchingRules(const std::vector<std::string>& tokens) const {
    const Selection selection = select(*this, tokens);
    MatchingRules result{.token = selection.token, .rules = {}};
    for (const Group* group : selection.groups)
        result.rules.insert(result.rules.end(), group->rules.begin(), group->rules.end());
    return result;
}

RobotsTxt::Verdict RobotsTxt::verdict(const URL& url,
                                      const std::vector<std::string>& agents) const {
    const Selection selection = select(*this, agents);
    const std::string path = matchPath(url);
    if (path == "/robots.txt")
        return Verdict{.allowed = true, .rule = std::nullopt, .group = selection.token};

    std::string pathStorage;
    const std::string_view encodedPath = RobotsPattern::encoded(path, pathStorage);
    const Rule* best = nullptr;
    std::size_t bestLength = 0;
    for (const Group* group : selection.groups) {
        for (const Rule& rule : group->rules) {
            // Most rules differ from the path within their first bytes.
            if (!RobotsPattern::literalStartAgrees(rule.pattern, encodedPath))
                continue;
            std::string storage;
            const std::string_view pattern = RobotsPattern::encoded(rule.pattern, storage);
            // Only a longer rule, or an Allow rule as long as a Disallow
            // best, can take the place of the best so far.
            if (best && (pattern.size() < bestLength ||
                         (pattern.size() == bestLength && !(rule.allow && !best->allow))))
                continue;
            if (!RobotsPattern::encodedPatternMatches(pattern, encodedPath))
                continue;
            best = &rule;
            bestLength = pattern.size();
        }
    }
    return Verdict{
        .allowed = best ? best->allow : true,
        .rule = best ? std::optional<Rule>(*best) : std::nullopt,
        .group = selection.token,
    };
}

RobotsTxt::Verdict RobotsTxt::verdict(const URL& url, SearchCrawler crawler) const {
    return verdict(url, tokensOf(crawler));
}

bool RobotsTxt::isAllowed(const URL& url, std::string_view userAgent) const {
    return verdict(url, {Text::lowercased(userAgent)}).allowed;
}

std::optional<RobotsTxt::GroupRule>
RobotsTxt::disallowEverythingRule(const std::vector<std::string>& agents) const {
    const Selection selection = select(*this, lowercased(agents));
    if (!selection.token)
        return std::nullopt;
    const Rule* found = nullptr;
    for (const Group* group : selection.groups) {
        for (const Rule& rule : group->rules) {
            if (rule.allow)
                return std::nullopt;
            if (!found && (rule.pattern == "/" || rule.pattern == "/*" || rule.pattern == "*"))
                found = &rule;
        }
    }
    if (!found)
        return std::nullopt;
    return GroupRule{.group = *selection.token, .rule = *found};
}

std::optional<RobotsTxt::GroupRule> RobotsTxt::disallowEverythingRule(SearchCrawler crawler) const {
    return disallowEverythingRule(tokensOf(crawler));
}

std::optional<RobotsTxt::CrawlDelay> RobotsTxt::bingCrawlDelay() const {
    for (const std::string_view token : {"bingbot", "msnbot", "*"}) {
        for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
            if (group->crawlDelay && names(*group, token))
                return CrawlDelay{.token = std::string(token), .value = *group->crawlDelay};
        }
    }
    return std::nullopt;
}

std::string RobotsTxt::matchPath(const URL& url) {
    std::string path = url.percentEncodedPath().empty() ? "/" : url.percentEncodedPath();
    if (const auto& query = url.percentEncodedQuery()) {
        path += '?';
        path += *query;
    }
    return path;
}

bool RobotsTxt::patternMatches(std::string_view pattern, std::string_view matchPath) {
    return RobotsPattern::encodedPatternMatches(RobotsPattern::encoded(pattern),
                                                RobotsPattern::encoded(matchPath));
}

} // namespace vantorel
