#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

// A running scan's progress as the engine reports it.
struct ScanProgress {
    enum class Phase {
        crawling,  // fetching pages; counts and current URL come from the crawler
        analyzing, // the crawl is over; findings are being computed
        saving,    // pages, findings and facts are being written to the store
    };

    Phase phase = Phase::crawling;
    // URLs the crawl has found so far.
    std::int64_t discovered = 0;
    // Pages fetched so far.
    std::int64_t fetched = 0;
    // The URL being worked on; absent outside the crawling phase.
    std::optional<std::string> currentURL;

    bool operator==(const ScanProgress&) const = default;
};

template <>
struct EnumTable<ScanProgress::Phase> {
    using Phase = ScanProgress::Phase;
    static constexpr std::array entries{
        EnumEntry{Phase::crawling, "crawling"},
        EnumEntry{Phase::analyzing, "analyzing"},
        EnumEntry{Phase::saving, "saving"},
    };
};

} // namespace vantorel
