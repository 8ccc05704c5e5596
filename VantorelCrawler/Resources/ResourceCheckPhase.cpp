#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelCrawler/Resources/ResourceCheckPhase.h>
#include <VantorelCrawler/Resources/ResourceCheckReportAssembly.h>
#include <VantorelCrawler/Resources/ResourceLedger.h>
#include <VantorelCrawler/Resources/ResourceResults.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vantorel {

namespace {

// Sleeps for the run's time limit unless the group stops first; true when
// the limit passed.
bool waitOutTimeLimit(double seconds, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    // Beyond about a century the limit cannot pass in a run; converting it to
    // clock ticks would overflow and put the deadline in the past.
    constexpr double longestWait = 3.0e9;
    if (!(seconds < longestWait)) {
        never.wait(lock, stop, [] { return false; });
        return false;
    }
    const auto duration = std::chrono::duration<double>(std::max(seconds, 0.0));
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration);
    never.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

std::vector<ResourceCheck> disabledChecks(const ResourceInventory& inventory) {
    std::vector<ResourceCheck> checks;
    for (const auto& candidate : inventory.candidates)
        checks.push_back(unrequestedCheck(candidate.url, candidate.kinds,
                                          ResourceCheckOutcome::skippedDisabled));
    for (const auto& skipped : inventory.skipped)
        checks.push_back(
            unrequestedCheck(skipped.url, skipped.kinds, ResourceCheckOutcome::skippedDisabled));
    return checks;
}

} // namespace

ResourceCheckLimits effectiveResourceLimits(const ResourceCheckLimits& configured,
                                            std::int64_t crawlConcurrency) {
    auto limits = configured.clamped();
    limits.concurrency = std::min(limits.concurrency, std::max<std::int64_t>(crawlConcurrency, 1));
    return limits;
}

double resourcePhaseTimeLimit(const ResourceCheckLimits& effective,
                              std::optional<double> timeLimitOverride) {
    // A NaN override is no override; -infinity counts as 0 like any negative.
    if (!timeLimitOverride || std::isnan(*timeLimitOverride))
        return effective.phaseTimeLimit;
    return std::max(*timeLimitOverride, 0.0);
}

ResourceCheckRun checkResources(const ResourceChecker& checker,
                                const std::vector<ResourceCandidate>& candidates,
                                const ResourceCheckLimits& limits, double timeLimitSeconds,
                                bool startHostIsPrivate, const ResourceProgress& progress,
                                std::stop_token stop) {
    ResourceLedger ledger(limits);
    ResourceResults results(candidates.size());

    std::stop_source group;
    std::stop_callback cancelGroup(stop, [&group] { group.request_stop(); });
    std::atomic<bool> decided{false};

    std::jthread timer;
    if (std::isfinite(timeLimitSeconds)) {
        timer = std::jthread([&, groupStop = group.get_token()] {
            if (waitOutTimeLimit(timeLimitSeconds, groupStop) && !decided.exchange(true)) {
                ledger.markTimedOut();
                group.request_stop();
            }
        });
    }

    const auto width = static_cast<std::size_t>(std::max<std::int64_t>(limits.concurrency, 1));
    parallelForEach(candidates.size(), width, group.get_token(),
                    [&](std::size_t index, std::stop_token childStop) {
                        auto check = checker.check(candidates[index], limits, ledger,
                                                   startHostIsPrivate, childStop);
                        const auto url = check.url;
                        results.store(std::move(check), index);
                        if (progress) {
                            try {
                                progress(url);
                            } catch (...) {
                                // A progress observer cannot end the phase.
                            }
                        }
                    });
    decided.exchange(true);
    group.request_stop();
    if (timer.joinable())
        timer.join();

    ResourceCheckRun run;
    const bool timedOut = ledger.timedOut();
    run.checks.reserve(candidates.size());
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        auto check = results.value(index);
        if (!check) {
            check = unrequestedCheck(candidates[index].url, candidates[index].kinds,
                                     timedOut ? ResourceCheckOutcome::skippedTimeBudget
                                              : ResourceCheckOutcome::skippedCancelled);
        }
        run.checks.push_back(std::move(*check));
    }
    run.requestsUsed = ledger.requestsUsed();
    run.bytesCounted = ledger.bytesCounted();
    return run;
}

ResourceCheckReport
runResourceChecks(const ResourceChecker& checker, const std::vector<PageSnapshot>& pages,
                  const URL& startURL, CrawlScope scope, const ResourceCheckLimits& configured,
                  std::int64_t crawlConcurrency, std::optional<double> timeLimitOverride,
                  bool startHostIsPrivate, const ResourceProgress& progress, std::stop_token stop) {
    const auto limits = effectiveResourceLimits(configured, crawlConcurrency);
    const auto inventory = ResourceCandidate::gather(pages, startURL, scope, limits);
    if (!limits.enabled)
        return makeResourceCheckReport(limits, inventory, {}, disabledChecks(inventory), 0, 0);

    auto run = checkResources(checker, inventory.candidates, limits,
                              resourcePhaseTimeLimit(limits, timeLimitOverride), startHostIsPrivate,
                              progress, stop);
    std::vector<ResourceCheck> skipped;
    skipped.reserve(inventory.skipped.size());
    for (const auto& entry : inventory.skipped)
        skipped.push_back(unrequestedCheck(entry.url, entry.kinds, entry.outcome));
    return makeResourceCheckReport(limits, inventory, std::move(run.checks), std::move(skipped),
                                   run.requestsUsed, run.bytesCounted);
}

std::vector<ResourceCheck> recheckResources(const ResourceChecker& checker,
                                            const std::vector<ResourceCandidate>& candidates,
                                            const ResourceCheckLimits& limits, const URL& startURL,
                                            std::int64_t crawlConcurrency,
                                            std::optional<double> timeLimitOverride,
                                            std::stop_token stop) {
    const auto effective = effectiveResourceLimits(limits, crawlConcurrency);
    if (!effective.enabled) {
        std::vector<ResourceCheck> checks;
        for (const auto& candidate : candidates)
            checks.push_back(unrequestedCheck(candidate.url, candidate.kinds,
                                              ResourceCheckOutcome::skippedDisabled));
        return checks;
    }
    const bool startHostIsPrivate = SiteURL::isPrivateOrLocalHost(startURL.host().value_or(""));
    return checkResources(checker, candidates, effective,
                          resourcePhaseTimeLimit(effective, timeLimitOverride), startHostIsPrivate,
                          {}, stop)
        .checks;
}

} // namespace vantorel
