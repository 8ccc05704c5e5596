#pragma once

// One result slot per candidate of a resource-check run: each check task
// writes its own slot once, and the run reads them all after every task has
// ended.

#include <VantorelCore/HTTPFacts/ResourceCheck.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace vantorel {

class ResourceResults {
public:
    explicit ResourceResults(std::size_t slotCount)
        : m_values(slotCount) {}

    void store(ResourceCheck check, std::size_t index) {
        std::lock_guard lock(m_mutex);
        if (index < m_values.size())
            m_values[index] = std::move(check);
    }

    std::optional<ResourceCheck> value(std::size_t index) const {
        std::lock_guard lock(m_mutex);
        return index < m_values.size() ? m_values[index] : std::nullopt;
    }

    std::size_t size() const { return m_values.size(); }

private:
    mutable std::mutex m_mutex;
    std::vector<std::optional<ResourceCheck>> m_values;
};

} // namespace vantorel
