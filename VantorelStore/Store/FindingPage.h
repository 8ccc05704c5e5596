#pragma once

#include <VantorelCore/Findings/Finding.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// One page of the finding query.
struct FindingPage {
    std::vector<Finding> findings;         // in report order (ascending row id)
    std::optional<std::string> nextCursor; // absent on the last page
    std::int64_t total = 0;                // matching findings over all pages

    bool operator==(const FindingPage&) const = default;
};

} // namespace vantorel
