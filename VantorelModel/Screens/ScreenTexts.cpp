#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URLParser.h>
#include <VantorelModel/Screens/ScreenTexts.h>

namespace vantorel {

std::string statusText(const ScanRecord& scan) {
    switch (scan.status) {
    case ScanStatus::running:
        return "Running";
    case ScanStatus::completed:
        // Exact and case-sensitive: other stop reasons read as a plain completion.
        if (scan.stopReason == "page_limit_reached")
            return "Completed (page limit reached)";
        return "Completed";
    case ScanStatus::cancelled:
        return "Stopped (partial results)";
    case ScanStatus::failed:
        return "Failed";
    case ScanStatus::interrupted:
        return "Interrupted";
    }
    return "Completed";
}

namespace {

// Decoding that gives no text (nothing, or bytes that are not UTF-8) keeps
// the encoded form, which at least shows what the URL holds.
std::string decodedOrEncoded(const std::string& encoded) {
    std::string decoded = percentDecodedBytes(encoded);
    if (decoded.empty() || !Text::isValidUTF8(decoded))
        return encoded;
    return decoded;
}

} // namespace

std::string_view scopeName(CrawlScope scope) {
    switch (scope) {
    case CrawlScope::host:
        return "This domain";
    case CrawlScope::subdomains:
        return "Domain and subdomains";
    case CrawlScope::path:
        break;
    }
    return "This folder only";
}

std::string displayPath(std::string_view url) {
    const auto components = URLParser::parse(url);
    if (!components)
        return std::string(url);
    std::string result = components->percentEncodedPath.empty()
                             ? std::string("/")
                             : decodedOrEncoded(components->percentEncodedPath);
    if (components->percentEncodedQuery) {
        result += '?';
        if (!components->percentEncodedQuery->empty())
            result += decodedOrEncoded(*components->percentEncodedQuery);
    }
    return result;
}

} // namespace vantorel
