#pragma once

// Recognises Cloudflare's e-mail protection: links to the protected-link
// path on the site itself, and the script that decodes the addresses.

#include <VantorelCore/URL/URL.h>

#include <string_view>

namespace vantorel {

class CloudflareEmailProtection {
public:
    CloudflareEmailProtection() = delete;

    static constexpr std::string_view protectedLinkPath = "/cdn-cgi/l/email-protection";

    // The percent-decoded path is exactly the protected-link path, with or
    // without a trailing "/". The host does not matter.
    static bool isProtectedLinkURL(const URL& url);
    // The same for a path already percent-decoded.
    static bool isProtectedLinkPath(std::string_view decodedPath);
    // The same for a URL text (relative ones too); false when it does not parse.
    static bool isProtectedLink(std::string_view url);

    // A script source whose path contains "/cdn-cgi/scripts/" and ends with
    // "/email-decode.min.js", in any letter case.
    static bool isDecodeScript(std::string_view source);
};

} // namespace vantorel
