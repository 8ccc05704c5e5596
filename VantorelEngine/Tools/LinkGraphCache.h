#pragma once

// The internal link graphs of the most recently used finished scans, so that
// a run of tool calls on one scan (a summary, then page after page of
// inspections) builds its graph once. Only finished scans go in: their
// stored pages never change, so a kept graph never goes stale.
//
// Thread-safety: any thread may call; each operation holds the lock for its
// whole length and calls nothing outside. A graph handed out is a copy
// (copies share one immutable body), never changed by a later insert.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorel {

class LinkGraphCache {
public:
    static constexpr std::size_t capacity = 4;

    // The one cache of the process, made on first use and never emptied.
    static LinkGraphCache& shared();

    // The scan's graph, now the most recently used; nothing when it is not kept.
    std::optional<InternalLinkGraph> graph(const std::string& scanID);
    // Keeps the graph as the most recently used, replacing the scan's
    // earlier one and dropping the least recently used beyond the capacity.
    void insert(InternalLinkGraph graph, const std::string& scanID);

    // The kept scan ids, least recently used first.
    std::vector<std::string> scanIDs() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, InternalLinkGraph>> m_entries;
};

} // namespace vantorel
