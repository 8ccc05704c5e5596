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

StartPageAnswer startPageAnswer(const PageSnapshot& start, CrawlScope scope, const URL& startURL) {
    // A final URL that does not parse leads to no page the crawl could queue.
    const auto finalURL = URL::parse(start.finalURL);
    return startPageAnswer(start.statusCode, finalURL && contains(scope, *finalURL, startURL));
}

} // namespace vantorel
