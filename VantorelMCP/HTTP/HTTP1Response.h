#pragma once

// Writes responses as HTTP/1.1 bytes.

#include <VantorelCore/Support/Bytes.h>
#include <VantorelMCP/HTTP/MCPHTTPResponse.h>

#include <cstdint>
#include <string_view>

namespace vantorel::HTTP1Response {

// The status line, the response's headers sorted by name (its own
// Content-Length, Connection and Transfer-Encoding left out, CR and LF
// removed from names and values), "Cache-Control: no-store" unless it sets
// a cache-control header itself, the computed Content-Length, "Connection:
// keep-alive" or "close", the empty line, the body.
Bytes serialize(const MCPHTTPResponse& response, bool keepAlive);

// "Status" for a code outside the table.
std::string_view reasonPhrase(std::int64_t status);

// "HTTP/1.1 100 Continue" and the empty line.
std::string_view continueBytes();

} // namespace vantorel::HTTP1Response
