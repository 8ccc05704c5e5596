#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>

namespace vantorel {

HTTPStatusClass httpStatusClass(std::int64_t statusCode) {
    if (statusCode == 0)
        return HTTPStatusClass::noResponse;
    if (statusCode >= 200 && statusCode <= 299)
        return HTTPStatusClass::success;
    if (statusCode >= 300 && statusCode <= 399)
        return HTTPStatusClass::redirect;
    switch (statusCode) {
    case 401:
        return HTTPStatusClass::unauthorized;
    case 403:
        return HTTPStatusClass::forbidden;
    case 404:
        return HTTPStatusClass::notFound;
    case 410:
        return HTTPStatusClass::gone;
    case 429:
        return HTTPStatusClass::rateLimited;
    case 503:
        return HTTPStatusClass::serviceUnavailable;
    default:
        break;
    }
    if (statusCode >= 400 && statusCode <= 499)
        return HTTPStatusClass::clientError;
    if (statusCode >= 500 && statusCode <= 599)
        return HTTPStatusClass::serverError;
    return HTTPStatusClass::other;
}

std::optional<std::string_view> searchConsoleLabel(HTTPStatusClass statusClass) {
    const auto label = enumLabel(statusClass);
    if (label.empty())
        return std::nullopt;
    return label;
}

bool withholdsContent(std::int64_t statusCode) {
    return statusCode == 0 || statusCode == 401 || statusCode == 403 || statusCode == 429 ||
           (statusCode >= 500 && statusCode <= 599);
}

} // namespace vantorel
