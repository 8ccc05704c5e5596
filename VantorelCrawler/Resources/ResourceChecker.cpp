#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResourceOrigin.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCrawler/Resources/ResourceBodySize.h>
#include <VantorelCrawler/Resources/ResourceChecker.h>
#include <VantorelCrawler/Transport/TransportError.h>

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace vantorel {

namespace {

constexpr std::int64_t maxMediaTypeCharacters = 200;
constexpr std::int64_t maxContentEncodingCharacters = 100;

std::string urlKey(const URL& url) {
    return SiteURL::normalizedString(url).value_or(url.absoluteString());
}

bool isPrivateHost(const URL& url) {
    return SiteURL::isPrivateOrLocalHost(url.host().value_or(""));
}

Date later(Date now, double seconds) {
    // Seconds come from a clamped policy or a Retry-After value; keep the
    // conversion finite.
    const double bounded = std::clamp(seconds, 0.0, 1.0e12);
    return now + std::chrono::microseconds(static_cast<std::int64_t>(bounded * 1'000'000.0));
}

std::optional<bool> nosniff(const HTTPResponse& response) {
    const auto header = response.header("x-content-type-options");
    if (!header)
        return std::nullopt;
    std::string_view rest = *header;
    while (true) {
        const auto comma = rest.find(',');
        const auto piece = Text::trimSpacesAndTabs(rest.substr(0, comma));
        if (!piece.empty() && Text::asciiLowercased(piece) == "nosniff")
            return true;
        if (comma == std::string_view::npos)
            return false;
        rest.remove_prefix(comma + 1);
    }
}

bool isRedirectStatus(std::int64_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

ResourceCheckOutcome outcomeOf(RedirectStop::Reason reason) {
    switch (reason) {
    case RedirectStop::Reason::hopLimit:
        return ResourceCheckOutcome::stoppedHopLimit;
    case RedirectStop::Reason::privateNetwork:
        return ResourceCheckOutcome::stoppedPrivate;
    case RedirectStop::Reason::offOrigin:
        return ResourceCheckOutcome::stoppedOffOrigin;
    case RedirectStop::Reason::loop:
    case RedirectStop::Reason::missingLocation:
    case RedirectStop::Reason::invalidLocation:
        return ResourceCheckOutcome::redirectUnresolved;
    }
    return ResourceCheckOutcome::redirectUnresolved;
}

} // namespace

ResourceChecker::ResourceChecker(HTTPTransport& transport, ResourceCheckServices& services,
                                 ResourceCheckSettings settings)
    : m_transport(transport)
    , m_services(services)
    , m_settings(std::move(settings)) {}

ResourceRobotsVerdict ResourceChecker::robotsVerdict(const URL& url, ResourceLedger& ledger,
                                                     bool startHostIsPrivate,
                                                     std::stop_token stop) const {
    const auto key = m_services.originKey(url);
    auto rules = m_services.cachedRobotsRules(key);
    if (!rules) {
        const auto charge = robotsFetchCharge();
        if (!ledger.reserveRequests(charge))
            return ResourceRobotsVerdict::requestBudgetExhausted;
        auto fetched = m_services.fetchRobotsTxt(url, startHostIsPrivate, stop);
        ledger.returnRequests(charge - std::min(charge, fetched.requestCount));
        if (stop.stop_requested())
            return ResourceRobotsVerdict::cancelled;
        if (fetched.result.fact.outcome == RobotsTxtFact::Outcome::unreachable)
            fetched.result.rules.reset();
        rules = m_services.storeRobots(key, std::move(fetched.result));
    }
    if (!*rules)
        return ResourceRobotsVerdict::disallowed;
    return (*rules)->isAllowed(url, m_settings.robotsProductToken)
               ? ResourceRobotsVerdict::allowed
               : ResourceRobotsVerdict::disallowed;
}

std::int64_t ResourceChecker::robotsFetchCharge() const {
    // robots.txt may take a request per hop and per 429 retry.
    const auto retries = std::clamp<std::int64_t>(m_settings.rateLimit.maxRetries, -6, 1'000'000);
    return retries + 6;
}

ResourceCheck ResourceChecker::check(const ResourceCandidate& candidate,
                                     const ResourceCheckLimits& limits, ResourceLedger& ledger,
                                     bool startHostIsPrivate, std::stop_token stop) const {
    ResourceCheck record;
    record.url = candidate.url;
    record.kinds = candidate.kinds;
    record.size = ResourceSize::notRequested;

    const auto end = [&](ResourceCheckOutcome outcome) {
        record.outcome = outcome;
        return record;
    };
    const auto endByClock = [&] {
        return end(ledger.timedOut() ? ResourceCheckOutcome::skippedTimeBudget
                                     : ResourceCheckOutcome::skippedCancelled);
    };
    const auto stopRedirects = [&](RedirectStop redirectStop) {
        const auto outcome = outcomeOf(redirectStop.reason);
        record.redirectStop = std::move(redirectStop);
        return end(outcome);
    };

    // Only http and https ever reach the transport, whatever a re-check passes.
    const auto candidateURL = URL::parse(candidate.url);
    if (!candidateURL || !SiteURL::isHTTPScheme(candidateURL->scheme()))
        return end(ResourceCheckOutcome::connectionError);
    if (!startHostIsPrivate && isPrivateHost(*candidateURL))
        return end(ResourceCheckOutcome::stoppedPrivate);

    const auto kind = requestKind(candidate.kinds);
    const bool countsBody = kind == ResourceReference::Kind::stylesheet;
    const std::string accept(acceptHeader(kind));
    if (stop.stop_requested())
        return endByClock();

    std::unordered_set<std::string> visited{urlKey(*candidateURL)};
    std::vector<RedirectHop> hops;
    std::int64_t retries = 0;
    URL current = *candidateURL;

    for (;;) {
        const auto failureKey = ResourceOrigin::key(current).value_or(urlKey(current));
        const auto limiterKey = m_services.originKey(current);

        if (ledger.failureCount(failureKey) >= ledger.failureLimit())
            return end(ResourceCheckOutcome::skippedOriginUnhealthy);
        if (m_settings.respectRobotsTxt) {
            switch (robotsVerdict(current, ledger, startHostIsPrivate, stop)) {
            case ResourceRobotsVerdict::allowed:
                break;
            case ResourceRobotsVerdict::disallowed:
                return end(hops.empty() ? ResourceCheckOutcome::skippedRobots
                                        : ResourceCheckOutcome::stoppedRobots);
            case ResourceRobotsVerdict::requestBudgetExhausted:
                return end(ResourceCheckOutcome::skippedRequestBudget);
            case ResourceRobotsVerdict::cancelled:
                return endByClock();
            }
        }
        if (const auto wait = m_services.remainingWait(limiterKey, m_services.now()); wait > 0) {
            try {
                m_services.sleep(wait, stop);
            } catch (...) {
                return endByClock();
            }
            if (stop.stop_requested())
                return endByClock();
        }
        if (!ledger.reserveRequests(1))
            return end(ResourceCheckOutcome::skippedRequestBudget);
        const std::int64_t reserved =
            countsBody && !stop.stop_requested()
                ? ledger.reserveBytes(limits.maxBodyBytesPerResource, stop)
                : 0;
        if (stop.stop_requested()) {
            ledger.cancelRequest(reserved);
            return endByClock();
        }

        HTTPRequest request{current};
        request.userAgent = m_settings.userAgent;
        request.timeout = limits.idleTimeout;
        request.maxBodyBytes = reserved;
        request.deadline = limits.requestDeadline;
        request.accept = accept;
        request.acceptEncoding = "identity";
        request.resourceBody =
            reserved > 0 ? ResourceBodyPolicy::countIdentity : ResourceBodyPolicy::headersOnly;

        std::optional<HTTPResponse> answer;
        try {
            answer = m_transport.get(request, stop);
        } catch (const Cancelled&) {
            ledger.releaseBytes(reserved);
            return endByClock();
        } catch (const TransportError& error) {
            ledger.releaseBytes(reserved);
            if (stop.stop_requested())
                return endByClock();
            ledger.recordFailure(failureKey);
            const auto failure = error.kind().value_or(TransportFailure::other);
            record.transportFailure = failure;
            return end(error.kind() ? resourceCheckOutcome(failure)
                                    : ResourceCheckOutcome::connectionError);
        } catch (...) {
            ledger.releaseBytes(reserved);
            if (stop.stop_requested())
                return endByClock();
            ledger.recordFailure(failureKey);
            record.transportFailure = TransportFailure::other;
            return end(ResourceCheckOutcome::connectionError);
        }
        const auto& response = *answer;

        ledger.recordSuccess(failureKey);
        const auto counted = countedBodySize(response, request);
        ledger.commitBytes(reserved, counted ? std::optional(counted->bytes) : std::nullopt);
        record.statusCode = response.statusCode;

        if (response.statusCode == 429) {
            const auto now = m_services.now();
            const auto retryAfter = response.header("retry-after");
            const auto& policy = m_settings.rateLimit;
            const double wanted = policy.wantedWait(
                retryAfter ? std::optional<std::string_view>(*retryAfter) : std::nullopt, now,
                retries);
            m_services.delay(limiterKey, later(now, std::min(wanted, policy.maxDelay)));
            if (retries < policy.maxRetries && wanted <= policy.maxDelay &&
                m_services.takeRetry()) {
                ++retries;
                record.rateLimitRetries = retries;
                if (stop.stop_requested())
                    return endByClock();
                continue;
            }
        } else if (isRedirectStatus(response.statusCode)) {
            const auto location = response.header("location");
            if (!location)
                return stopRedirects({RedirectStop::Reason::missingLocation, {}, {}});
            const auto trimmed = Text::trimWhitespaceAndNewlines(*location);
            if (trimmed.empty()) {
                return stopRedirects({RedirectStop::Reason::missingLocation,
                                      {},
                                      RedirectStop::redactedLocation(*location)});
            }
            auto target = SiteURL::resolve(trimmed, current);
            if (!target)
                target = SiteURL::resolve(percentEncodeUnsafeCharacters(*location), current);
            if (!target) {
                return stopRedirects({RedirectStop::Reason::invalidLocation,
                                      {},
                                      RedirectStop::redactedLocation(*location)});
            }
            const auto targetText = urlKey(*target);
            hops.push_back(
                RedirectHop::keepingTarget(urlKey(current), response.statusCode, targetText));
            record.redirects = hops;
            record.finalURL = hops.back().target;

            if (visited.contains(targetText))
                return stopRedirects({RedirectStop::Reason::loop, {}, {}});
            if (static_cast<std::int64_t>(hops.size()) > limits.maxRedirects)
                return stopRedirects({RedirectStop::Reason::hopLimit, limits.maxRedirects, {}});
            if (!startHostIsPrivate && isPrivateHost(*target))
                return stopRedirects({RedirectStop::Reason::privateNetwork, {}, {}});
            if (!m_services.staysOnOrigin(*target, *candidateURL))
                return stopRedirects({RedirectStop::Reason::offOrigin, {}, {}});
            current = *target;
            if (stop.stop_requested())
                return endByClock();
            visited.insert(targetText);
            continue;
        }

        // The final answer.
        record.outcome = resourceCheckOutcome(response.statusCode);
        if (const auto mediaType = response.mediaType())
            record.mediaType = Text::graphemePrefix(*mediaType, maxMediaTypeCharacters);
        record.nosniff = nosniff(response);
        record.contentLength = declaredContentLength(response);
        const auto contentEncoding = response.header("content-encoding");
        if (contentEncoding)
            record.contentEncoding =
                Text::graphemePrefix(*contentEncoding, maxContentEncodingCharacters);

        if (response.statusCode < 200 || response.statusCode > 299)
            record.size = ResourceSize::notRequested;
        else if (!countsBody)
            record.size =
                record.contentLength ? ResourceSize::declared : ResourceSize::notRequested;
        else if (!isIdentityEncoded(response.statusCode, contentEncoding))
            record.size = ResourceSize::unknownEncoded;
        else if (reserved == 0)
            record.size = ResourceSize::skippedByteBudget;
        else if (response.bodyTransferFailed || !counted)
            record.size = ResourceSize::transferFailed;
        else if (counted->isLowerBound)
            record.size = ResourceSize::lowerBound;
        else
            record.size = ResourceSize::exact;
        if (isMeasured(record.size) || record.size == ResourceSize::transferFailed)
            record.countedBytes = counted ? std::optional(counted->bytes) : std::nullopt;
        return record;
    }
}

} // namespace vantorel
