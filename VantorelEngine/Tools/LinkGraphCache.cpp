/*
 * Keeps a handful of link graphs in one vector ordered by use, with the least recently used at the
 * front. A hit and an insertion both end at the back, so eviction takes from the front.
 */
#include <VantorelEngine/Tools/LinkGraphCache.h>

#include <algorithm>

namespace vantorel {

LinkGraphCache& LinkGraphCache::shared() {
    static LinkGraphCache cache;
    return cache;
}

std::optional<InternalLinkGraph> LinkGraphCache::graph(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry.first == scanID; });
    if (found == m_entries.end())
        return std::nullopt;
    // Moved out before the erase, which invalidates the iterator and shifts the later entries
    // down.
    auto entry = std::move(*found);
    m_entries.erase(found);
    m_entries.push_back(std::move(entry));
    return m_entries.back().second;
}

void LinkGraphCache::insert(InternalLinkGraph graph, const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    // Removing the scan's earlier entry first keeps ids unique, so replacing one of four kept
    // graphs evicts nothing.
    std::erase_if(m_entries, [&](const auto& entry) { return entry.first == scanID; });
    m_entries.emplace_back(scanID, std::move(graph));
    while (m_entries.size() > capacity)
        m_entries.erase(m_entries.begin());
}

std::vector<std::string> LinkGraphCache::scanIDs() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> ids;
    for (const auto& entry : m_entries)
        ids.push_back(entry.first);
    return ids;
}

} // namespace vantorel
