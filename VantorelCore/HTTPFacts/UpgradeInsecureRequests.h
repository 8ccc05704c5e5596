#pragma once

// Where a page's upgrade-insecure-requests policy came from.

#include <VantorelCore/Support/RawValueEnum.h>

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

} // namespace vantorel
