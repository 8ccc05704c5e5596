#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/Page/StartPageAnswer.h>

namespace vantorel {

StartPageAnswer startPageAnswer(std::int64_t statusCode, bool endsInScope) {
    if (statusCode == 0)
        return StartPageAnswer::noResponse;
    if (withholdsContent(statusCode))
        return StartPageAnswer::withheld;
    if (statusCode >= 200 && statusCode <= 299 && endsInScope)
        return StartPageAnswer::page;
    return StartPageAnswer::ledNowhere;
}

StartPageAnswer startPageAnswer(std::int64_t statusCode, std::string_view finalURL,
                                CrawlScope scope, const URL& startURL) {
    const auto ended = URL::parse(finalURL);
    return startPageAnswer(statusCode, ended && contains(scope, *ended, startURL));
}

StartPageAnswer startPageAnswer(const PageSnapshot& start, CrawlScope scope, const URL& startURL) {
    return startPageAnswer(start.statusCode, start.finalURL, scope, startURL);
}

} // namespace vantorel
