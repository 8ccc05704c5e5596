#pragma once

// Test doubles for the resource checks: a transport that answers from a
// script and records every request, and the crawl services (rate limiter,
// robots.txt cache and fetch, sleep, clock, URL helpers) kept in memory.

#include <Tests/Support/ScriptedTransport.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Resources/ResourceCheckServices.h>
#include <VantorelCrawler/Transport/HTTPTransport.h>
#include <VantorelCrawler/Transport/TransportError.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace vantorel::testing {

// What the transport hands over for such an answer (the body counted or
// kept as the request asks), by the same rule the scripted transport uses.
inline HTTPResponse reply(const HTTPRequest& request, std::int64_t status,
                          HeaderFields headers = {}, Bytes body = {}) {
    ScriptedResponse scripted;
    scripted.statusCode = status;
    scripted.headers = std::move(headers);
    scripted.body = std::move(body);
    return ScriptedTransport::responseFor(request, scripted);
}

// A transport whose every answer one function computes, for tests that
// need the caller's stop token or count requests in flight.
class ScriptedResourceTransport final : public HTTPTransport {
public:
    using Script = std::function<HTTPResponse(const HTTPRequest&, std::stop_token)>;

    explicit ScriptedResourceTransport(Script script)
        : m_script(std::move(script)) {}

    HTTPResponse get(const HTTPRequest& request, std::stop_token stop) override {
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        return m_script(request, stop);
    }

    std::vector<HTTPRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<std::string> requestedURLs() const {
        std::vector<std::string> urls;
        for (const auto& request : requests())
            urls.push_back(request.url.absoluteString());
        return urls;
    }

private:
    Script m_script;
    mutable std::mutex m_mutex;
    std::vector<HTTPRequest> m_requests;
};

class FakeResourceServices final : public ResourceCheckServices {
public:
    // robots.txt fetches answer from here (key: originKey); missing keys
    // answer 404, which allows everything.
    std::map<std::string, RobotsFetch> robotsFiles;
    std::int64_t retryBudget = 10;
    Date clock = Date{} + std::chrono::hours(24 * 365 * 50);
    // Called with the seconds of each sleep; may throw Cancelled.
    std::function<void(double, std::stop_token)> onSleep;

    double remainingWait(const std::string& key, Date now) override {
        std::lock_guard lock(m_mutex);
        const auto found = m_notBefore.find(key);
        if (found == m_notBefore.end() || found->second <= now)
            return 0;
        return std::chrono::duration<double>(found->second - now).count();
    }
    void delay(const std::string& key, Date until) override {
        std::lock_guard lock(m_mutex);
        auto [entry, isNew] = m_notBefore.try_emplace(key, until);
        if (!isNew)
            entry->second = std::max(entry->second, until);
    }
    bool takeRetry() override {
        std::lock_guard lock(m_mutex);
        if (retryBudget <= 0)
            return false;
        --retryBudget;
        return true;
    }

    std::optional<std::optional<RobotsTxt>> cachedRobotsRules(const std::string& key) override {
        std::lock_guard lock(m_mutex);
        const auto found = m_robots.find(key);
        if (found == m_robots.end())
            return std::nullopt;
        return found->second;
    }
    RobotsFetch fetchRobotsTxt(const URL& origin, bool, std::stop_token) override {
        const auto key = originKey(origin);
        std::lock_guard lock(m_mutex);
        m_robotsFetches.push_back(key);
        if (const auto found = robotsFiles.find(key); found != robotsFiles.end())
            return found->second;
        RobotsTxtFact fact;
        fact.url = key + "robots.txt";
        fact.outcome = RobotsTxtFact::Outcome::unavailable;
        fact.statusCode = 404;
        return {{RobotsTxt::empty(), fact}, 1};
    }
    std::optional<RobotsTxt> storeRobots(const std::string& key, RobotsResult result) override {
        std::lock_guard lock(m_mutex);
        return m_robots.try_emplace(key, result.rules).first->second;
    }
    void cacheRobots(const std::string& key, std::optional<RobotsTxt> rules) {
        std::lock_guard lock(m_mutex);
        m_robots[key] = std::move(rules);
    }

    void sleep(double seconds, std::stop_token stop) override {
        {
            std::lock_guard lock(m_mutex);
            m_sleeps.push_back(seconds);
        }
        if (onSleep)
            onSleep(seconds, stop);
        if (stop.stop_requested())
            throw Cancelled();
        std::lock_guard lock(m_mutex);
        clock += std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
    }
    Date now() override {
        std::lock_guard lock(m_mutex);
        return clock;
    }

    std::string originKey(const URL& url) override {
        std::string key = Text::asciiLowercased(url.scheme()) + "://" +
                          Text::asciiLowercased(url.host().value_or(""));
        if (url.port())
            key += ":" + std::to_string(*url.port());
        return key + "/";
    }
    bool staysOnOrigin(const URL& candidate, const URL& origin) override {
        if (!candidate.host() || !origin.host() ||
            Text::asciiLowercased(*candidate.host()) != Text::asciiLowercased(*origin.host()))
            return false;
        if (originKey(candidate) == originKey(origin))
            return true;
        return Text::asciiLowercased(origin.scheme()) == "http" &&
               (!origin.port() || *origin.port() == 80) &&
               Text::asciiLowercased(candidate.scheme()) == "https" &&
               (!candidate.port() || *candidate.port() == 443);
    }

    std::vector<double> sleeps() const {
        std::lock_guard lock(m_mutex);
        return m_sleeps;
    }
    std::vector<std::string> robotsFetches() const {
        std::lock_guard lock(m_mutex);
        return m_robotsFetches;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Date> m_notBefore;
    std::map<std::string, std::optional<RobotsTxt>> m_robots;
    std::vector<double> m_sleeps;
    std::vector<std::string> m_robotsFetches;
};

} // namespace vantorel::testing
