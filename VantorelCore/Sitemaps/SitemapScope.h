#pragma once

// Where the URLs of a sitemap may lie. Under the sitemaps protocol a file
// may list URLs of its own scheme, host and port in its own directory or
// below; one that a robots.txt file declares may list any URL of that file's
// origin. Decided on parsed URL parts, with paths compared percent-encoded.

#include <VantorelCore/Support/RawValueEnum.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct SitemapScope {
    enum class Basis {
        location,  // the sitemap's own directory
        robotsTxt, // the whole origin of a robots.txt file that declares it
    };

    enum class Violation { scheme, host, port, path, notHTTP };

    // The parsed form of an http or https URL.
    struct Parts {
        std::string scheme;    // lower case, "http" or "https"
        std::string host;      // lower case, never empty; IPv6 without brackets
        std::int64_t port = 0; // the explicit port, else the scheme's default
        std::string path;      // percent-encoded as written; "/" when empty

        // Nothing unless the text is an http or https URL with a host.
        static std::optional<Parts> parse(std::string_view url);

        // "https://example.com", "http://[::1]:8080": the port only when it
        // is not the scheme's default.
        std::string origin() const;

        bool operator==(const Parts&) const = default;
    };

    std::string origin;
    std::string pathPrefix; // begins and ends with "/"
    Basis basis = Basis::location;

    // The directory of the sitemap's path ("/sitemaps/" for /sitemaps/posts.xml).
    static std::optional<SitemapScope> location(std::string_view sitemapURL);
    // The whole origin of the robots.txt file.
    static std::optional<SitemapScope> robotsTxt(std::string_view robotsURL);

    bool contains(std::string_view url) const;
    bool contains(const Parts& url) const;
    // The first difference (scheme, host, port, then path), or nothing when
    // the scope covers the URL.
    std::optional<Violation> violation(std::string_view url) const;

    auto operator<=>(const SitemapScope&) const = default;
};

template <>
struct EnumTable<SitemapScope::Basis> {
    static constexpr std::array entries{
        EnumEntry{SitemapScope::Basis::location, "location"},
        EnumEntry{SitemapScope::Basis::robotsTxt, "robots_txt"},
    };
};

template <>
struct EnumTable<SitemapScope::Violation> {
    using Violation = SitemapScope::Violation;
    static constexpr std::array entries{
        EnumEntry{Violation::scheme, "scheme"},
        EnumEntry{Violation::host, "host"},
        EnumEntry{Violation::port, "port"},
        EnumEntry{Violation::path, "path"},
        EnumEntry{Violation::notHTTP, "not_http_url"},
    };
};

} // namespace vantorel
