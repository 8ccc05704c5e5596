#pragma once

// One robots.txt result per origin for one crawl (or one inspection, or one
// re-check). Concurrent callers for one origin share a single fetch: the
// first caller runs it, the others wait for its result. Entries are never
// removed or replaced. Safe to share between the crawl's fetch threads.

#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vantorel {

class RobotsCache {
public:
    struct Result {
        // Absent when the origin's robots.txt was unreachable: every URL of
        // the origin is then blocked.
        std::optional<RobotsTxt> rules;
        RobotsTxtFact fact;

        bool operator==(const Result&) const = default;
    };
    using Fetch = std::function<Result()>;

    // The cached result for `key`, or the result of `fetch`, run once for the
    // key by the first caller. A fetch is never stopped by its callers: it is
    // handed a context of its own that nothing cancels.
    Result robotsTxt(const std::string& key, const Fetch& fetch);

    // Caches a ready result; the first result for a key wins, so a running
    // or finished fetch's result is returned instead.
    Result insert(Result result, const std::string& key);

    // The result held for `key`, waiting for a fetch still running; nothing
    // when no one has asked for the key yet.
    std::optional<Result> cached(const std::string& key) const;
    // The fact of every entry, waiting for fetches still running.
    std::map<std::string, RobotsTxtFact> allResults() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_future<Result>> m_entries;
};

} // namespace vantorel
