#include <VantorelCore/Text/Trim.h>
#include <VantorelCrawler/Resources/ResourceBodySize.h>
#include <VantorelCrawler/Transport/HTTPTransport.h>

#include <algorithm>

namespace vantorel {

std::optional<CountedBodySize> countedBodySize(const HTTPResponse& response,
                                               const HTTPRequest& request) {
    if (response.countedBodyBytes)
        return CountedBodySize{*response.countedBodyBytes, response.bodyTruncated};
    if (request.resourceBody == ResourceBodyPolicy::countIdentity &&
        isIdentityEncoded(response.statusCode, response.header("content-encoding"))) {
        const auto received = static_cast<std::int64_t>(response.body.size());
        return CountedBodySize{std::min(request.maxBodyBytes, received),
                               response.bodyTruncated || received > request.maxBodyBytes};
    }
    return std::nullopt;
}

std::optional<std::int64_t> declaredContentLength(const HTTPResponse& response) {
    const auto header = response.header("content-length");
    if (!header)
        return std::nullopt;
    const auto value = Text::trimWhitespaceAndNewlines(*header);
    if (value.empty() || value.size() > 18)
        return std::nullopt;
    std::int64_t number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace vantorel
