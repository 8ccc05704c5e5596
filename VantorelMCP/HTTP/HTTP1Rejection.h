#pragma once

#include <VantorelCore/Support/Error.h>
#include <VantorelMCP/HTTP/MCPHTTPResponse.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel {

// The answer to bytes that cannot be a valid request: a plain-text response
// that is sent before the connection closes.
class HTTP1Rejection : public Error {
public:
    // Every way a request head is refused, with its status and text.
    enum class Case {
        headTooLarge,
        invalidUTF8,
        bareLineBreakOrNUL,
        malformedRequestLine,
        malformedMethod,
        unsupportedVersion,
        malformedTarget,
        obsoleteLineFolding,
        malformedHeaderLine,
        malformedHeaderName,
        duplicateHeader,
        transferEncoding,
        invalidContentLength,
        bodyTooLarge,
    };

    // Content-Type "text/plain; charset=utf-8"; the body is the message and
    // one line feed.
    HTTP1Rejection(std::int64_t status, std::string_view message);

    // `headerName` is the lower-case name a duplicateHeader names.
    static HTTP1Rejection of(Case rejectionCase, std::string_view headerName = {});

    const MCPHTTPResponse& response() const { return m_response; }

private:
    MCPHTTPResponse m_response;
};

} // namespace vantorel
