#pragma once

// The content of <meta name="viewport"> read into properties, and the two
// judgements on it: device width and zoom blockers. Computed when needed,
// never stored.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct ViewportContent {
    // Lower-case names and values without surrounding white space; a
    // property written without "=" has the empty value.
    std::map<std::string, std::string> properties;

    bool operator==(const ViewportContent&) const = default;

    static constexpr std::string_view ruleID = "vantorel-viewport-1";

    ViewportContent() = default;
    explicit ViewportContent(std::string_view content);

    bool hasDeviceWidth() const;

    // "user-scalable=no", then "maximum-scale=1": the properties that keep
    // users from zooming, in that order.
    std::vector<std::string> zoomBlockers() const;
};

} // namespace vantorel
