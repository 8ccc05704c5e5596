#pragma once

// Where a page's redirect led: the target of its own first redirect, and
// where the chain ended.

#include <optional>
#include <string>

namespace vantorel {

struct RedirectDestination {
    // Absent when it was not recorded whole.
    std::optional<std::string> target;
    std::string finalURL;

    bool operator==(const RedirectDestination&) const = default;
};

} // namespace vantorel
