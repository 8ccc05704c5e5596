#include <VantorelCore/HTTPFacts/RateLimitRetries.h>
#include <VantorelCore/HTTPFacts/RetryAfter.h>

namespace vantorel {

Json RateLimitRetries::Attempt::toJSON() const {
    Json json = Json::object();
    json::putIfPresent(json, "retryAfter", retryAfter);
    json::put(json, "waitedSeconds", waitedSeconds);
    return json;
}

RateLimitRetries::Attempt RateLimitRetries::Attempt::fromJSON(const Json& json) {
    return {json::optional<std::string>(json, "retryAfter"),
            json::required<double>(json, "waitedSeconds")};
}

Json RateLimitRetries::toJSON() const {
    Json json = Json::object();
    json::put(json, "attempts", attempts);
    json::putIfPresent(json, "stoppedBecause", stoppedBecause);
    return json;
}

RateLimitRetries RateLimitRetries::fromJSON(const Json& json) {
    return {json::required<std::vector<Attempt>>(json, "attempts"),
            json::optional<StopReason>(json, "stoppedBecause")};
}

std::string RateLimitRetries::summary() const {
    std::string text;
    if (attempts.empty()) {
        text = "Not retried";
    } else {
        text = "Retried " + std::to_string(attempts.size()) + " time";
        if (attempts.size() != 1)
            text += 's';
        text += " after 429 (waited ";
        for (std::size_t i = 0; i < attempts.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += RetryAfter::durationText(attempts[i].waitedSeconds);
        }
        text += ')';
    }
    if (!stoppedBecause)
        return text + ".";
    switch (*stoppedBecause) {
    case StopReason::maxRetries:
        return text + "; still 429 after the last retry.";
    case StopReason::retryAfterTooLong:
        return text + "; Retry-After asked for a longer wait than Vantorel allows, so it stopped.";
    case StopReason::scanBudgetExhausted:
        return text + "; the scan's retry budget was used up.";
    }
    return text + ".";
}

std::optional<std::string> pageRateLimitSummary(const std::optional<std::string>& retryAfter,
                                                const std::optional<RateLimitRetries>& retries,
                                                Date now) {
    std::string line;
    if (retryAfter)
        line = RetryAfter::describe(*retryAfter, now);
    if (retries) {
        if (!line.empty())
            line += "; ";
        line += retries->summary();
    }
    if (!retryAfter && !retries)
        return std::nullopt;
    return line;
}

} // namespace vantorel
