// Does a site whose start page is served over plain http also work over
// https? One robots.txt fetch of the https origin (when robots.txt is
// respected) and one request for the https counterpart, kept on its origin.

#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>

namespace vantorel {

namespace {

constexpr std::int64_t httpsRedirectLimit = 5;
constexpr std::int64_t httpsBodyLimit = 65'536;

} // namespace

std::optional<HTTPSCheck> Crawler::checkHTTPS(const URL& origin,
                                              const std::vector<PageSnapshot>& pages,
                                              bool allowsPrivateNetwork,
                                              const FetchContext& context) const {
    const std::string startKey = urlKey(origin);
    const auto startPage = std::find_if(
        pages.begin(), pages.end(), [&](const PageSnapshot& page) { return page.url == startKey; });
    if (startPage == pages.end())
        return std::nullopt;
    if (!HTTPSCheck::isServedOverHTTP(startPage->statusCode, startPage->url, startPage->finalURL))
        return std::nullopt;
    const std::optional<std::string> counterpart =
        HTTPSCheck::httpsCounterpart(startPage->finalURL);
    if (!counterpart)
        return std::nullopt;
    const std::optional<URL> httpsURL = URL::parse(*counterpart);
    if (!httpsURL)
        return std::nullopt;

    HTTPSCheck check{.httpURL = startPage->finalURL, .httpsURL = urlKey(*httpsURL)};

    if (configuration.respectRobotsTxt) {
        const RobotsFetch robots = fetchRobotsTxt(*httpsURL, allowsPrivateNetwork, true, context);
        if (context.stop.stop_requested())
            return std::nullopt;
        switch (robots.fact.outcome) {
        case RobotsTxtFact::Outcome::parsed:
            if (!robots.rules.isAllowed(*httpsURL, configuration.robotsProductToken)) {
                check.outcome = HTTPSCheck::Outcome::blockedByRobotsTxt;
                return check;
            }
            break;
        case RobotsTxtFact::Outcome::unavailable:
            break;
        case RobotsTxtFact::Outcome::unreachable:
            if (robots.fact.statusCode != 0) {
                check.outcome = HTTPSCheck::Outcome::blockedByRobotsTxt;
                return check;
            }
            check.outcome = HTTPSCheck::Outcome::noResponse;
            {
                std::optional<TransportFailure> failure = robots.fact.transportFailure;
                if (!failure)
                    failure = transportFailureFromMessage(robots.fact.fetchError);
                check.transportFailure =
                    std::string(rawValue(failure.value_or(TransportFailure::other)));
            }
            return check;
        }
    }

    const FollowOutcome followed = followRedirects(*httpsURL,
                                                   FollowOptions{
                                                       .maxRedirects = httpsRedirectLimit,
                                                       .maxBodyBytes = httpsBodyLimit,
                                                       .startHostIsPrivate = allowsPrivateNetwork,
                                                       .origin = *httpsURL,
                                                   },
                                                   context);
    if (followed.cancelled || context.stop.stop_requested())
        return std::nullopt;
    if (!followed.response) {
        check.outcome = HTTPSCheck::Outcome::noResponse;
        if (followed.failure)
            check.transportFailure = std::string(rawValue(*followed.failure));
        return check;
    }
    const std::int64_t status = followed.response->statusCode;
    if (followed.leftOrigin)
        check.outcome = HTTPSCheck::Outcome::redirectsAway;
    else if (status >= 200 && status <= 299)
        check.outcome = HTTPSCheck::Outcome::httpsWorks;
    else
        check.outcome = HTTPSCheck::Outcome::httpsError;
    check.statusCode = status;
    check.finalURL = followed.finalURL;
    return check;
}

} // namespace vantorel
