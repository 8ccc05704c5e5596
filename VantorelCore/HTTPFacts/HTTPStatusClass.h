#pragma once

// The classes of status codes that the analyzers, a scan's status-code
// counts and the exports use. The label of the enum table is the category
// name of the search engine's page-indexing report; classes without one
// have an empty label.

#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel {

enum class HTTPStatusClass {
    success,
    redirect,
    unauthorized,
    forbidden,
    notFound,
    gone,
    clientError,
    rateLimited,
    serviceUnavailable,
    serverError,
    noResponse,
    other,
};

template <>
struct EnumTable<HTTPStatusClass> {
    static constexpr std::array entries{
        EnumEntry{HTTPStatusClass::success, "success"},
        EnumEntry{HTTPStatusClass::redirect, "redirect", "Redirect error"},
        EnumEntry{HTTPStatusClass::unauthorized, "unauthorized",
                  "Blocked due to unauthorized request (401)"},
        EnumEntry{HTTPStatusClass::forbidden, "forbidden", "Blocked due to access forbidden (403)"},
        EnumEntry{HTTPStatusClass::notFound, "not_found", "Not found (404)"},
        EnumEntry{HTTPStatusClass::gone, "gone"},
        EnumEntry{HTTPStatusClass::clientError, "client_error",
                  "URL blocked due to other 4xx issue"},
        EnumEntry{HTTPStatusClass::rateLimited, "rate_limited"},
        EnumEntry{HTTPStatusClass::serviceUnavailable, "service_unavailable", "Server error (5xx)"},
        EnumEntry{HTTPStatusClass::serverError, "server_error", "Server error (5xx)"},
        EnumEntry{HTTPStatusClass::noResponse, "no_response"},
        EnumEntry{HTTPStatusClass::other, "other"},
    };
};

// The class of a status code; 0 means no HTTP answer came.
HTTPStatusClass httpStatusClass(std::int64_t statusCode);

// An answer that says nothing of what a page or file holds: none came
// (status 0), or the site withheld it (401, 403, 429, 5xx). 404 and 410
// say there is none.
bool withholdsContent(std::int64_t statusCode);

// The indexing-report label, or none for the classes the report does not name.
std::optional<std::string_view> searchConsoleLabel(HTTPStatusClass statusClass);

} // namespace vantorel
