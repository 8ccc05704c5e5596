// robots.txt of one origin: at most 5 redirects and 1 MiB of body; a 2xx
// answer is parsed, 429, 5xx and no answer make the origin unreachable
// (everything blocked), every other status counts as no file.

#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>

namespace vantorel {

namespace {

constexpr std::int64_t robotsRedirectLimit = 5;
constexpr std::int64_t robotsBodyLimit = 1'048'576;

bool sentNoFurtherRequest(const std::optional<RedirectStop>& stop) {
    if (!stop)
        return false;
    switch (stop->reason) {
    case RedirectStop::Reason::loop:
    case RedirectStop::Reason::hopLimit:
    case RedirectStop::Reason::privateNetwork:
    case RedirectStop::Reason::offOrigin:
        return true;
    case RedirectStop::Reason::missingLocation:
    case RedirectStop::Reason::invalidLocation:
        return false;
    }
    return false;
}

} // namespace

Crawler::RobotsFetch Crawler::fetchRobotsTxt(const URL& origin, bool startHostIsPrivate,
                                             bool restrictsRedirectsToOrigin,
                                             const FetchContext& context) const {
    const URL robotsURL = originURL(origin, "/robots.txt");
    const FollowOutcome followed = followRedirects(
        robotsURL,
        FollowOptions{
            .maxRedirects = robotsRedirectLimit,
            .maxBodyBytes = robotsBodyLimit,
            .startHostIsPrivate = startHostIsPrivate,
            .origin = restrictsRedirectsToOrigin ? std::optional<URL>(robotsURL) : std::nullopt,
        },
        context);

    RobotsFetch result{.rules = RobotsTxt::empty(), .fact = {}, .requestCount = 0};
    RobotsTxtFact& fact = result.fact;
    fact.url = robotsURL.absoluteString();
    if (!followed.hops.empty()) {
        fact.redirects = followed.hops;
        fact.finalURL = followed.finalURL;
    }

    if (!followed.response) {
        fact.outcome = RobotsTxtFact::Outcome::unreachable;
        fact.fetchError = followed.error;
        fact.transportFailure = followed.failure;
        result.cancelled = followed.cancelled;
    } else {
        const HTTPResponse& response = *followed.response;
        fact.statusCode = response.statusCode;
        if (response.statusCode >= 200 && response.statusCode <= 299) {
            fact.outcome = RobotsTxtFact::Outcome::parsed;
            result.rules = RobotsTxt::fromData(response.body, RobotsTxt::maxBytes);
            fact.rules = result.rules;
            fact.byteCount = static_cast<std::int64_t>(response.body.size());
        } else if (response.statusCode == 429 ||
                   (response.statusCode >= 500 && response.statusCode <= 599)) {
            fact.outcome = RobotsTxtFact::Outcome::unreachable;
            fact.fetchError = followed.error;
        } else {
            fact.outcome = RobotsTxtFact::Outcome::unavailable;
            fact.fetchError = followed.error;
        }
    }

    result.requestCount = static_cast<std::int64_t>(followed.hops.size());
    if (!sentNoFurtherRequest(followed.stop))
        result.requestCount += 1;
    if (followed.rateLimitRetries)
        result.requestCount +=
            static_cast<std::int64_t>(followed.rateLimitRetries->attempts.size());
    return result;
}

RobotsCache::Fetch Crawler::robotsFetch(const URL& origin, bool startHostIsPrivate,
                                        const FetchContext& context) const {
    // The fetch outlives the caller that starts it in the cache's eyes: later
    // callers wait for its result, so a stop of the first caller must not
    // turn it into a cancelled robots.txt for everyone.
    FetchContext shared{.rateLimiter = context.rateLimiter, .stop = {}};
    return [crawler = *this, origin, startHostIsPrivate, shared] {
        RobotsFetch fetched = crawler.fetchRobotsTxt(origin, startHostIsPrivate, false, shared);
        RobotsCache::Result result{.rules = std::nullopt, .fact = std::move(fetched.fact)};
        if (result.fact.outcome != RobotsTxtFact::Outcome::unreachable)
            result.rules = std::move(fetched.rules);
        return result;
    };
}

} // namespace vantorel
