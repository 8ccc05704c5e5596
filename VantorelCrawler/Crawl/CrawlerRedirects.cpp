// Redirect following: every page and site-file fetch goes through it. The
// transport never follows a redirect; this loop does, one hop at a time,
// within the hop limit, refusing loops, private targets from a public start
// host and (when asked) targets off the origin, and it backs off after 429
// under the crawl's rate limiter.

#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Transport/TransportError.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace vantorel {

namespace {

// `now` plus a wait in seconds, kept to a span a date can hold.
Date dateAfter(Date now, double seconds) {
    if (!(seconds > 0))
        return now;
    const double bounded = std::min(seconds, 100.0 * 365 * 24 * 3600);
    return now + std::chrono::microseconds(static_cast<std::int64_t>(bounded * 1e6));
}

} // namespace

FollowOutcome Crawler::followRedirects(const URL& from, const FollowOptions& options,
                                       const FetchContext& context) const {
    const std::shared_ptr<RateLimiter> limiter =
        context.rateLimiter ? context.rateLimiter
                            : std::make_shared<RateLimiter>(configuration.rateLimit);
    const RateLimitPolicy& policy = configuration.rateLimit;

    URL current = from;
    std::set<std::string> requestedKeys{urlKey(current)};
    FollowOutcome outcome;
    std::int64_t retriesMade = 0;

    auto endCancelled = [&] {
        outcome.finalURL = urlKey(current);
        outcome.response.reset();
        outcome.error = FollowOutcome::cancelledText;
        outcome.cancelled = true;
        return outcome;
    };
    auto endAt = [&](std::string finalURL, HTTPResponse response) {
        outcome.finalURL = std::move(finalURL);
        outcome.response = std::move(response);
        return outcome;
    };
    auto endWithStop = [&](std::string finalURL, HTTPResponse response, RedirectStop stop) {
        outcome.stop = std::move(stop);
        return endAt(std::move(finalURL), std::move(response));
    };

    for (;;) {
        const std::string limiterKey = originKey(current);
        const double wait = limiter->remainingWait(limiterKey, clock->now());
        if (wait > 0) {
            try {
                sleep(wait, context.stop);
            } catch (...) {
                return endCancelled();
            }
        }

        const HTTPRequest request{
            .url = current,
            .userAgent = configuration.userAgent,
            .timeout = configuration.requestTimeout,
            .maxBodyBytes = options.maxBodyBytes,
            .deadline = configuration.requestDeadline,
            .accept = options.accept,
            .readsJSONBody = options.readsJSONBody,
            .readsAnyBody = options.readsAnyBody,
            .acceptEncoding = options.acceptEncoding,
            .resourceBody = std::nullopt,
        };
        std::optional<HTTPResponse> answer;
        try {
            answer = transport->get(request, context.stop);
        } catch (const Cancelled&) {
            return endCancelled();
        } catch (const TransportError& error) {
            outcome.finalURL = urlKey(current);
            outcome.error = error.description();
            outcome.failure = error.kind();
            return outcome;
        } catch (const Error& error) {
            outcome.finalURL = urlKey(current);
            outcome.error = error.description();
            return outcome;
        } catch (...) {
            outcome.finalURL = urlKey(current);
            outcome.error = Error::unexpectedText;
            return outcome;
        }
        HTTPResponse& response = *answer;

        if (response.statusCode == 429) {
            if (!outcome.rateLimitRetries)
                outcome.rateLimitRetries = RateLimitRetries{};
            const std::optional<std::string> retryAfter = response.header("retry-after");
            const Date now = clock->now();
            const double delay = policy.wantedWait(retryAfter, now, retriesMade);
            // Every 429 holds back the origin's other requests, retried or not.
            limiter->delay(limiterKey, dateAfter(now, std::min(policy.maxDelay, delay)));

            std::optional<RateLimitRetries::StopReason> stopReason;
            if (retriesMade >= policy.maxRetries)
                stopReason = RateLimitRetries::StopReason::maxRetries;
            else if (delay > policy.maxDelay)
                stopReason = RateLimitRetries::StopReason::retryAfterTooLong;
            else if (!limiter->takeRetry())
                stopReason = RateLimitRetries::StopReason::scanBudgetExhausted;

            if (!stopReason) {
                outcome.rateLimitRetries->attempts.push_back(
                    RateLimitRetries::Attempt{.retryAfter = retryAfter, .waitedSeconds = delay});
                ++retriesMade;
                continue;
            }
            outcome.rateLimitRetries->stoppedBecause = stopReason;
            return endAt(urlKey(current), std::move(response));
        }

        if (!response.isRedirect())
            return endAt(urlKey(current), std::move(response));

        const std::optional<std::string> location = response.header("location");
        if (!location)
            return endWithStop(urlKey(current), std::move(response),
                               RedirectStop{.reason = RedirectStop::Reason::missingLocation});
        if (Text::trimWhitespaceAndNewlines(*location).empty())
            return endWithStop(urlKey(current), std::move(response),
                               RedirectStop{.reason = RedirectStop::Reason::missingLocation,
                                            .location = RedirectStop::redactedLocation(*location)});

        // Resolving drops user name and password and keeps only http and https.
        std::optional<URL> target = SiteURL::resolve(*location, current);
        if (!target)
            target = SiteURL::resolve(percentEncodeUnsafeCharacters(*location), current);
        if (!target)
            return endWithStop(urlKey(current), std::move(response),
                               RedirectStop{.reason = RedirectStop::Reason::invalidLocation,
                                            .location = RedirectStop::redactedLocation(*location)});

        const std::string targetKey = urlKey(*target);
        outcome.hops.push_back(
            RedirectHop::keepingTarget(urlKey(current), response.statusCode, targetKey));

        if (requestedKeys.contains(targetKey))
            return endWithStop(targetKey, std::move(response),
                               RedirectStop{.reason = RedirectStop::Reason::loop});
        if (static_cast<std::int64_t>(outcome.hops.size()) > options.maxRedirects)
            return endWithStop(targetKey, std::move(response),
                               RedirectStop{.reason = RedirectStop::Reason::hopLimit,
                                            .limit = options.maxRedirects});
        if (!options.startHostIsPrivate &&
            SiteURL::isPrivateOrLocalHost(target->host().value_or(""))) {
            outcome.error = FollowOutcome::privateNetworkText;
            return endWithStop(targetKey, std::move(response),
                               RedirectStop{.reason = RedirectStop::Reason::privateNetwork});
        }
        if (options.origin && !staysOnOrigin(*target, *options.origin)) {
            outcome.error = FollowOutcome::offOriginText;
            outcome.leftOrigin = true;
            return endWithStop(targetKey, std::move(response),
                               RedirectStop{.reason = RedirectStop::Reason::offOrigin});
        }
        current = std::move(*target);
        requestedKeys.insert(targetKey);
    }
}

} // namespace vantorel
