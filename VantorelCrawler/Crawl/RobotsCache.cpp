#include <VantorelCrawler/Crawl/RobotsCache.h>

#include <exception>
#include <utility>
#include <vector>

namespace vantorel {

RobotsCache::Result RobotsCache::robotsTxt(const std::string& key, const Fetch& fetch) {
    std::promise<Result> promise;
    std::shared_future<Result> existing;
    {
        // Look-up and store in one step, so concurrent callers share one fetch.
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(key);
        if (found != m_entries.end())
            existing = found->second;
        else
            m_entries.emplace(key, promise.get_future().share());
    }
    if (existing.valid())
        return existing.get();
    try {
        Result result = fetch();
        promise.set_value(result);
        return result;
    } catch (...) {
        // The fetch never throws; should it, waiting callers must not hang.
        promise.set_exception(std::current_exception());
        throw;
    }
}

RobotsCache::Result RobotsCache::insert(Result result, const std::string& key) {
    std::shared_future<Result> existing;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            std::promise<Result> ready;
            ready.set_value(result);
            m_entries.emplace(key, ready.get_future().share());
            return result;
        }
        existing = found->second;
    }
    return existing.get();
}

std::optional<RobotsCache::Result> RobotsCache::cached(const std::string& key) const {
    std::shared_future<Result> existing;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return std::nullopt;
        existing = found->second;
    }
    return existing.get();
}

std::map<std::string, RobotsTxtFact> RobotsCache::allResults() const {
    std::vector<std::pair<std::string, std::shared_future<Result>>> entries;
    {
        std::lock_guard lock(m_mutex);
        entries.assign(m_entries.begin(), m_entries.end());
    }
    std::map<std::string, RobotsTxtFact> facts;
    for (const auto& [key, entry] : entries)
        facts.emplace(key, entry.get().fact);
    return facts;
}

} // namespace vantorel
