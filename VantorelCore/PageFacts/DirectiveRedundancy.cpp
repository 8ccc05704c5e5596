#include <VantorelCore/PageFacts/DirectiveRedundancy.h>

#include <algorithm>

namespace vantorel {

namespace {

// "none" declares both noindex and nofollow.
bool declares(const RobotsStatement& statement, std::string_view directive) {
    return statement.hasDirective(directive) || statement.hasDirective("none");
}

} // namespace

std::vector<DirectiveRedundancy> DirectiveRedundancy::find(const RobotsDirectives& directives) {
    std::vector<DirectiveRedundancy> result;
    for (const std::string_view directive : comparedDirectives) {
        const auto declaredThrough = [&](RobotsDirectiveOrigin origin, SearchCrawler crawler) {
            return std::any_of(directives.statements.begin(), directives.statements.end(),
                               [&](const RobotsStatement& s) {
                                   return s.origin == origin && declares(s, directive) &&
                                          s.reaches(crawler);
                               });
        };
        DirectiveRedundancy entry{.directive = std::string(directive)};
        for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
            if (declaredThrough(RobotsDirectiveOrigin::meta, crawler) &&
                declaredThrough(RobotsDirectiveOrigin::header, crawler))
                entry.crawlers.push_back(crawler);
        }
        if (entry.crawlers.empty())
            continue;
        for (const auto& statement : directives.statements) {
            if (!declares(statement, directive))
                continue;
            const bool reachesRedundantCrawler =
                std::any_of(entry.crawlers.begin(), entry.crawlers.end(),
                            [&](SearchCrawler crawler) { return statement.reaches(crawler); });
            if (!reachesRedundantCrawler)
                continue;
            if (statement.origin == RobotsDirectiveOrigin::meta)
                entry.meta.push_back(statement);
            else
                entry.headers.push_back(statement);
        }
        result.push_back(std::move(entry));
    }
    return result;
}

} // namespace vantorel
