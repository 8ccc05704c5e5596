#include <VantorelCore/PageFacts/RobotsDate.h>
#include <VantorelCore/PageFacts/RobotsDirectives.h>

#include <algorithm>
#include <set>
#include <utility>

namespace vantorel {

RobotsDirectives::RobotsDirectives(const std::vector<RobotsMetaTag>& metaTags,
                                   const std::vector<std::string>& headers) {
    for (const auto& tag : metaTags) {
        statements.push_back(RobotsStatement{
            .origin = RobotsDirectiveOrigin::meta,
            .userAgent = tag.name == "robots" ? std::nullopt : std::optional(tag.name),
            .text = tag.content,
            .directives = RobotsDirective::parseList(tag.content),
            .inBody = tag.inBody,
        });
    }
    for (auto& statement : RobotsStatement::fromHeaders(headers))
        statements.push_back(std::move(statement));
}

RobotsDirectives
RobotsDirectives::fromRecorded(const std::optional<std::vector<RobotsMetaTag>>& metaTags,
                               const std::vector<std::string>& legacyRobotsMeta,
                               const std::vector<std::string>& headers) {
    if (metaTags)
        return RobotsDirectives(*metaTags, headers);
    std::vector<RobotsMetaTag> tags;
    tags.reserve(legacyRobotsMeta.size());
    for (const auto& content : legacyRobotsMeta)
        tags.push_back(RobotsMetaTag{.name = "robots", .content = content, .inBody = false});
    return RobotsDirectives(tags, headers);
}

std::vector<RobotsStatement> RobotsDirectives::statementsFor(SearchCrawler crawler) const {
    std::vector<RobotsStatement> result;
    for (const auto& statement : statements) {
        if (statement.reaches(crawler))
            result.push_back(statement);
    }
    return result;
}

bool RobotsDirectives::isNoindex(SearchCrawler crawler) const {
    return std::any_of(statements.begin(), statements.end(), [&](const RobotsStatement& s) {
        return s.reaches(crawler) && s.saysNoindex();
    });
}

bool RobotsDirectives::isNofollow(SearchCrawler crawler) const {
    return std::any_of(statements.begin(), statements.end(), [&](const RobotsStatement& s) {
        return s.reaches(crawler) && s.saysNofollow();
    });
}

bool RobotsDirectives::isNoindex() const {
    return isNoindex(SearchCrawler::googlebot) || isNoindex(SearchCrawler::bingbot);
}

std::vector<SearchCrawler> RobotsDirectives::noindexCrawlers() const {
    std::vector<SearchCrawler> crawlers;
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        if (isNoindex(crawler))
            crawlers.push_back(crawler);
    }
    return crawlers;
}

std::vector<RobotsStatement> RobotsDirectives::noindexStatements() const {
    std::vector<RobotsStatement> result;
    for (const auto& statement : statements) {
        if (statement.saysNoindex())
            result.push_back(statement);
    }
    return result;
}

RobotsDirectives::NoindexScope RobotsDirectives::noindexScope() const {
    const bool everyCrawler =
        std::any_of(statements.begin(), statements.end(),
                    [](const RobotsStatement& s) { return s.saysNoindex() && !s.userAgent; });
    if (everyCrawler)
        return NoindexScope::allSearchEngines;
    const bool google = isNoindex(SearchCrawler::googlebot);
    const bool bing = isNoindex(SearchCrawler::bingbot);
    if (google && bing)
        return NoindexScope::googleAndBing;
    if (google)
        return NoindexScope::googleOnly;
    if (bing)
        return NoindexScope::bingOnly;
    return NoindexScope::noWebSearchEngine;
}

std::vector<RobotsDirective> RobotsDirectives::directivesFor(SearchCrawler crawler) const {
    std::vector<RobotsDirective> result;
    // A set, since a hostile header can hold thousands of distinct
    // directives. Name and value stay separate: page text may hold any
    // control character, so no separator could keep joined keys apart.
    std::set<std::pair<std::string_view, std::optional<std::string_view>>> seen;
    for (const auto& statement : statements) {
        if (!statement.reaches(crawler))
            continue;
        for (const auto& directive : statement.directives) {
            const std::optional<std::string_view> value =
                directive.value ? std::optional<std::string_view>(*directive.value) : std::nullopt;
            if (seen.emplace(directive.name, value).second)
                result.push_back(directive);
        }
    }
    return result;
}

std::vector<RobotsDirectives::Conflict> RobotsDirectives::conflicts(SearchCrawler crawler) const {
    std::set<std::string, std::less<>> names;
    for (const auto& directive : directivesFor(crawler))
        names.insert(directive.name);
    const auto has = [&](std::string_view name) { return names.contains(name); };

    std::vector<Conflict> result;
    if (has("index") && (has("noindex") || has("none")))
        result.push_back({"index", has("noindex") ? "noindex" : "none"});
    if (has("follow") && (has("nofollow") || has("none")))
        result.push_back({"follow", has("nofollow") ? "nofollow" : "none"});
    if (has("all")) {
        for (const char* other : {"noindex", "nofollow", "none"}) {
            if (has(other))
                result.push_back({"all", other});
        }
    }
    return result;
}

std::vector<std::string> RobotsDirectives::conflictDescriptions(SearchCrawler crawler) const {
    std::vector<std::string> descriptions;
    for (const auto& conflict : conflicts(crawler))
        descriptions.push_back(conflict.first + " vs. " + conflict.second);
    return descriptions;
}

std::optional<RobotsDirectives::UnavailableAfter>
RobotsDirectives::unavailableAfter(SearchCrawler crawler) const {
    for (const auto& directive : directivesFor(crawler)) {
        if (directive.name != "unavailable_after")
            continue;
        const std::string value = directive.value.value_or("");
        return UnavailableAfter{.value = value, .date = RobotsDate::parse(value)};
    }
    return std::nullopt;
}

RobotsDirectives::NoindexNofollowSplit RobotsDirectives::noindexNofollowSplit() const {
    NoindexNofollowSplit split;
    for (const SearchCrawler crawler : noindexCrawlers()) {
        if (isNofollow(crawler))
            split.alsoNofollow.push_back(crawler);
        else
            split.notNofollow.push_back(crawler);
    }
    return split;
}

std::string RobotsDirectives::displayText() const {
    if (statements.empty())
        return "No directives";
    std::string text;
    for (const auto& statement : statements) {
        if (!text.empty())
            text += '\n';
        text += statement.markup();
        if (statement.inBody)
            text += " (in <body>)";
    }
    if (isNoindex()) {
        text += "\nnoindex for ";
        text += enumLabel(noindexScope());
    }
    return text;
}

} // namespace vantorel
