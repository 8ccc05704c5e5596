#pragma once

// The export view of a page's meta refresh: the served HTML's, the rendered
// document's, and the one that counts as the page's redirect with its
// permanence and the version it was read from. Every key is written; an
// absent value is null. Built from the page alone; never fails.

#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

struct MetaRefresh;
struct PageSnapshot;

struct MetaRefreshExport {
    struct Entry {
        std::int64_t delay = 0;
        std::optional<std::string> target;
        std::string content;
        bool inHead = false;

        static Entry make(const MetaRefresh& refresh);

        bool operator==(const Entry&) const = default;
        Json toJSON() const;
    };

    std::optional<Entry> served;
    std::optional<Entry> rendered; // always absent for a page that was not rendered
    // The redirecting refresh, when one redirects.
    std::optional<std::string> redirectTarget;
    std::optional<std::string> permanence; // "permanent" for delay 0, else "temporary"
    std::optional<EvidenceSource> evidenceSource;

    static MetaRefreshExport make(const PageSnapshot& page);

    bool operator==(const MetaRefreshExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
