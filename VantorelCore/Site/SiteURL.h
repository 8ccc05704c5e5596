#pragma once

// Site addresses: what a typed website address means, and the one normal
// form of an http or https URL under which the system stores, compares and
// deduplicates URLs. Also the private and local host tests that keep the
// crawler and the renderer out of the user's own network. Pure functions,
// safe on any thread.

#include <VantorelCore/Support/Error.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::SiteURL {

// The failure of parse(). Equal when the case and the scheme text are equal.
class ParseError : public Error {
public:
    enum class Case { unsupportedScheme, empty, missingHost, containsCredentials, malformed };

    static ParseError unsupportedScheme(std::string scheme);
    static ParseError empty() { return ParseError(Case::empty, {}); }
    static ParseError missingHost() { return ParseError(Case::missingHost, {}); }
    static ParseError containsCredentials() { return ParseError(Case::containsCredentials, {}); }
    static ParseError malformed() { return ParseError(Case::malformed, {}); }

    Case errorCase() const { return m_case; }
    // The scheme as typed, lower-cased; empty for the other cases.
    const std::string& scheme() const { return m_scheme; }

    bool operator==(const ParseError& other) const {
        return m_case == other.m_case && m_scheme == other.m_scheme;
    }

private:
    ParseError(Case errorCase, std::string scheme);

    Case m_case;
    std::string m_scheme;
};

// The normalised start URL of a typed address. Throws ParseError.
URL parse(std::string_view address);

// "http" or "https" in any letter case: the only schemes the system fetches,
// stores or links to.
bool isHTTPScheme(std::string_view scheme);

// localhost, *.localhost, 127.0.0.1, ::1, *.test and *.local (brackets and
// case ignored).
bool isLocalHost(std::string_view host);

// The normal form: http or https and a non-empty host, both lower-cased; the
// scheme's default port dropped; no fragment; an empty path made "/"; an
// empty query dropped; path and query otherwise as written. Nothing when the
// conditions fail. User and password are left as they are.
std::optional<URL> normalize(URLComponents components);

// The absolute string of the URL's normal form, the key of page URLs.
// User and password are removed first, so no key carries credentials.
std::optional<std::string> normalizedString(const URL& url);

// The normalised http or https URL an href points to from `base`. Trims the
// href and reads it as browsers do (URLParser::browserReference: no tabs or
// line breaks, "\" as "/"); nothing for an empty one or one that begins with
// "#". The href is read leniently (URLParser.h); user and password are
// dropped.
std::optional<URL> resolve(std::string_view href, const URL& base);

// The normalised origin root ("https://example.com:8443/") of a URL text;
// nothing unless it is an http or https URL.
std::optional<std::string> rootString(std::string_view urlText);

// The port, or nothing when the URL has none or the scheme's default (80 for
// http, 443 for every other scheme).
std::optional<std::uint16_t> effectivePort(const URL& url);

// The directory part of a path, ending in "/": "/docs/guide" gives "/docs/",
// "/docs" gives "/docs/", "/index.html" gives "/".
std::string directoryPrefix(std::string_view path);

// --- Private and local hosts -------------------------------------------------
// Only the host text is judged; names are never resolved.

// This machine, a development name, an internal name space (.internal, .lan,
// .home.arpa, .localdomain, .intranet, .corp), or a private, shared,
// link-local, benchmarking, multicast or reserved address. One trailing dot
// is ignored, since resolvers treat "localhost." as "localhost", and a
// percent-encoded host is judged decoded too, as HTTP clients decode it.
bool isPrivateOrLocalHost(std::string_view host);

// The IPv4 address a host text denotes in the forms browsers accept: one to
// four dot-separated parts, each decimal, hexadecimal ("0x") or octal
// (leading "0"). The first octet is the most significant byte.
std::optional<std::uint32_t> ipv4Address(std::string_view text);

bool isPrivateIPv4(std::uint32_t address);

// For a lower-case host without brackets that contains ":". Any spelling of
// an address counts: "0:0:0:0:0:0:0:1" is private as "::1" is.
bool isPrivateIPv6(std::string_view host);

} // namespace vantorel::SiteURL
