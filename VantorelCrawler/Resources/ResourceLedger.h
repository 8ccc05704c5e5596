#pragma once

// The budgets of one resource-check run, shared by all of its check tasks:
// requests charged, stylesheet body bytes counted or reserved, consecutive
// transport failures per origin, and whether the run's time limit passed.
// Every operation is one step under the lock, so concurrent checks can never
// overdraw a budget; the only wait (for bytes held by other checks) happens
// outside it.

#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace vantorel {

class ResourceLedger {
public:
    explicit ResourceLedger(const ResourceCheckLimits& limits);

    std::int64_t failureCount(const std::string& originKey) const;
    void recordFailure(const std::string& originKey);
    void recordSuccess(const std::string& originKey);

    // Charges n requests when the budget holds them; false changes nothing.
    bool reserveRequests(std::int64_t n);
    // Gives back up to n charged requests; never below 0.
    void returnRequests(std::int64_t n);

    // Reserves up to `limit` body bytes. When the pool is empty while other
    // reservations are outstanding, waits for them to be committed or
    // released; 0 when nothing is left, or when `stop` ends the wait.
    std::int64_t reserveBytes(std::int64_t limit, std::stop_token stop);
    // Ends a reservation without counting anything.
    void releaseBytes(std::int64_t reserved);
    // Ends a reservation and counts at most the reserved bytes of `counted`.
    void commitBytes(std::int64_t reserved, std::optional<std::int64_t> counted);
    // A charged request that was never sent: its bytes and its request go
    // back. Returns timedOut().
    bool cancelRequest(std::int64_t reservedBytes);

    void markTimedOut();

    bool timedOut() const;
    std::int64_t requestsUsed() const;
    std::int64_t bytesCounted() const;
    std::int64_t bytesReserved() const;
    std::int64_t reservations() const;
    std::int64_t maxRequests() const { return m_maxRequests; }
    std::int64_t maxBytes() const { return m_maxBytes; }
    std::int64_t failureLimit() const { return m_failureLimit; }

private:
    void endReservationLocked(std::int64_t reserved);

    const std::int64_t m_maxRequests;
    const std::int64_t m_maxBytes;
    const std::int64_t m_failureLimit;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_bytesFreed;
    std::int64_t m_requestsUsed = 0;
    std::int64_t m_bytesCounted = 0;
    std::int64_t m_bytesReserved = 0;
    std::int64_t m_reservations = 0;
    std::map<std::string, std::int64_t, std::less<>> m_failures;
    bool m_timedOut = false;
};

} // namespace vantorel
