#pragma once

// A scan's pages counted by status class and by status code, from the
// store's page count per status code. Only classes and codes that occur
// have an entry; pages without a response count under "0" and no_response.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <map>
#include <string>

namespace vantorel {

struct HTTPStatusSummary {
    std::map<std::string, std::int64_t> classes;     // status class raw value → pages
    std::map<std::string, std::int64_t> statusCodes; // decimal status code → pages

    static HTTPStatusSummary make(const std::map<std::int64_t, std::int64_t>& statusCodeCounts);

    bool operator==(const HTTPStatusSummary&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
