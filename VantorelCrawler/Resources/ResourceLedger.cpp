#include <VantorelCore/Support/Saturating.h>
#include <VantorelCrawler/Resources/ResourceLedger.h>

#include <algorithm>

namespace vantorel {

ResourceLedger::ResourceLedger(const ResourceCheckLimits& limits)
    : m_maxRequests(limits.maxRequests)
    , m_maxBytes(limits.maxCountedBytes)
    , m_failureLimit(limits.originFailureLimit) {}

std::int64_t ResourceLedger::failureCount(const std::string& originKey) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_failures.find(originKey);
    return found == m_failures.end() ? 0 : found->second;
}

void ResourceLedger::recordFailure(const std::string& originKey) {
    std::lock_guard lock(m_mutex);
    auto& count = m_failures[originKey];
    count = saturatingAdd<std::int64_t>(count, 1);
}

void ResourceLedger::recordSuccess(const std::string& originKey) {
    std::lock_guard lock(m_mutex);
    m_failures[originKey] = 0;
}

bool ResourceLedger::reserveRequests(std::int64_t n) {
    // Nothing to charge; a negative count must never give requests back.
    if (n <= 0)
        return true;
    std::lock_guard lock(m_mutex);
    if (saturatingAdd(m_requestsUsed, n) > m_maxRequests)
        return false;
    m_requestsUsed += n;
    return true;
}

void ResourceLedger::returnRequests(std::int64_t n) {
    std::lock_guard lock(m_mutex);
    const auto taken = std::min(n, m_requestsUsed);
    if (taken < 1)
        return;
    m_requestsUsed -= taken;
}

std::int64_t ResourceLedger::reserveBytes(std::int64_t limit, std::stop_token stop) {
    if (limit <= 0)
        return 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto remaining = m_maxBytes - m_bytesCounted - m_bytesReserved;
        if (remaining > 0) {
            const auto reserved = std::min(remaining, limit);
            m_bytesReserved += reserved;
            ++m_reservations;
            return reserved;
        }
        if (m_reservations <= 0)
            return 0;
        // Outstanding reservations will come back; wait for one of them
        // rather than polling.
        m_bytesFreed.wait(lock, stop, [this] {
            return m_maxBytes - m_bytesCounted - m_bytesReserved > 0 || m_reservations <= 0;
        });
        if (stop.stop_requested())
            return 0;
    }
}

void ResourceLedger::endReservationLocked(std::int64_t reserved) {
    m_bytesReserved -= reserved;
    --m_reservations;
}

void ResourceLedger::releaseBytes(std::int64_t reserved) {
    if (reserved <= 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        endReservationLocked(reserved);
    }
    m_bytesFreed.notify_all();
}

void ResourceLedger::commitBytes(std::int64_t reserved, std::optional<std::int64_t> counted) {
    if (reserved <= 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        endReservationLocked(reserved);
        m_bytesCounted += std::clamp<std::int64_t>(counted.value_or(0), 0, reserved);
    }
    m_bytesFreed.notify_all();
}

bool ResourceLedger::cancelRequest(std::int64_t reservedBytes) {
    releaseBytes(reservedBytes);
    std::lock_guard lock(m_mutex);
    if (m_requestsUsed > 0)
        --m_requestsUsed;
    return m_timedOut;
}

void ResourceLedger::markTimedOut() {
    std::lock_guard lock(m_mutex);
    m_timedOut = true;
}

bool ResourceLedger::timedOut() const {
    std::lock_guard lock(m_mutex);
    return m_timedOut;
}

std::int64_t ResourceLedger::requestsUsed() const {
    std::lock_guard lock(m_mutex);
    return m_requestsUsed;
}

std::int64_t ResourceLedger::bytesCounted() const {
    std::lock_guard lock(m_mutex);
    return m_bytesCounted;
}

std::int64_t ResourceLedger::bytesReserved() const {
    std::lock_guard lock(m_mutex);
    return m_bytesReserved;
}

std::int64_t ResourceLedger::reservations() const {
    std::lock_guard lock(m_mutex);
    return m_reservations;
}

} // namespace vantorel
