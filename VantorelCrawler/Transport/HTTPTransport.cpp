#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCrawler/Transport/HTTPTransport.h>

#include <algorithm>

namespace vantorel {

bool isReadableMediaType(const std::optional<std::string>& mediaType) {
    if (!mediaType || mediaType->empty())
        return true;
    const std::string_view type = *mediaType;
    return type.starts_with("text/") || type == "application/xhtml+xml" ||
           type == "application/xml" || type.ends_with("+xml") || type == "application/x-gzip" ||
           type == "application/gzip";
}

bool isJSONMediaType(const std::optional<std::string>& mediaType) {
    if (!mediaType)
        return false;
    return *mediaType == "application/json" || std::string_view(*mediaType).ends_with("+json");
}

bool isIdentityEncoded(std::int64_t statusCode, const std::optional<std::string>& contentEncoding) {
    if (statusCode < 200 || statusCode > 299)
        return false;
    const auto codings = contentCodings(
        contentEncoding ? std::optional<std::string_view>(*contentEncoding) : std::nullopt);
    return std::all_of(codings.begin(), codings.end(),
                       [](const std::string& coding) { return coding == "identity"; });
}

BodyHandling bodyHandling(const HTTPRequest& request, std::int64_t statusCode,
                          const std::optional<std::string>& mediaType,
                          const std::optional<std::string>& contentEncoding) {
    if (request.resourceBody) {
        switch (*request.resourceBody) {
        case ResourceBodyPolicy::headersOnly:
            return BodyHandling::stop;
        case ResourceBodyPolicy::countIdentity:
            return isIdentityEncoded(statusCode, contentEncoding) ? BodyHandling::count
                                                                  : BodyHandling::stop;
        }
    }
    if (request.readsAnyBody || isReadableMediaType(mediaType) ||
        (request.readsJSONBody && isJSONMediaType(mediaType)))
        return BodyHandling::keep;
    return BodyHandling::stop;
}

} // namespace vantorel
