#pragma once

// Where a page's upgrade-insecure-requests policy came from.

#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string_view>

namespace vantorel {

enum class UpgradeInsecureRequests {
    httpHeader, // a Content-Security-Policy response header
    meta,       // a Content-Security-Policy meta element of the served HTML
};

template <>
struct EnumTable<UpgradeInsecureRequests> {
    static constexpr std::array entries{
        EnumEntry{UpgradeInsecureRequests::httpHeader, "http_header"},
        EnumEntry{UpgradeInsecureRequests::meta, "meta"},
    };
};

// Whether a Content-Security-Policy header value holds the
// upgrade-insecure-requests directive. A header value is a list of policies
// separated by ",".
bool upgradeInsecureRequestsInHeader(std::string_view headerValue);

// The same for the content of a Content-Security-Policy meta element, which
// holds one policy: a "," there separates nothing. Absent content counts as
// empty.
bool upgradeInsecureRequestsInMetaContent(std::optional<std::string_view> content);

} // namespace vantorel
