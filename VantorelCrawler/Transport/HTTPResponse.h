#pragma once

#include <VantorelCore/HTTPFacts/HeaderByteCount.h>
#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

// Header fields as a server sent them: names in their own spelling, in order.
using HeaderFields = std::vector<std::pair<std::string, std::string>>;

// Header names lower-cased; a value met twice under one name is joined with ", ".
using HeaderTable = std::map<std::string, std::string>;

// What a transport got back for one request. Every HTTP status is a
// response; only the absence of a usable answer is a TransportError.
struct HTTPResponse {
    // The requested URL: redirects are never followed, so the answer belongs to it.
    URL url;
    std::int64_t statusCode = 0;
    // Build it with headerTable() so that every name is lower-cased.
    HeaderTable headers;
    // At most the request's maxBodyBytes; empty when the body was not
    // downloaded or only counted.
    Bytes body;
    // More body bytes arrived than the cap allowed, so the body (or the
    // count) was cut and the transfer stopped.
    bool bodyTruncated = false;
    // The Accept-Encoding value the request sent.
    std::optional<std::string> requestAcceptEncoding;
    std::optional<HeaderByteCount> headerBytes;
    // For a countIdentity request whose body was transferred.
    std::optional<std::int64_t> countedBodyBytes;
    // A counted transfer broke off after the head (an error or the
    // deadline); countedBodyBytes holds what was counted so far.
    bool bodyTransferFailed = false;

    // Lower-cases every name; values of names that become equal are joined
    // with ", " in the order met.
    static HeaderTable headerTable(const HeaderFields& fields);

    // The value under the lower-cased name.
    std::optional<std::string> header(std::string_view name) const;
    // The Content-Type up to its first ";" (empty pieces skipped), trimmed of
    // spaces and tabs and lower-cased.
    std::optional<std::string> mediaType() const;
    // 301, 302, 303, 307 or 308.
    bool isRedirect() const;

    bool operator==(const HTTPResponse&) const = default;
};

} // namespace vantorel
