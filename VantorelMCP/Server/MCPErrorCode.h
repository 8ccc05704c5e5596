#pragma once

#include <cstdint>

// The JSON-RPC error codes the MCP server sends.
namespace vantorel::MCPErrorCode {

// A body that is not JSON.
inline constexpr std::int64_t parseError = -32700;
// Envelope errors, admission errors with a JSON body, session errors.
inline constexpr std::int64_t invalidRequest = -32600;
// A method the protocol mode does not serve.
inline constexpr std::int64_t methodNotFound = -32601;
// Bad tool-call parameters; a missing _meta in the stateless protocol.
inline constexpr std::int64_t invalidParams = -32602;
// Defined, never sent.
inline constexpr std::int64_t internalError = -32603;
// Stateless protocol: a protocol-version, Mcp-Method or Mcp-Name header that
// is missing or does not match the body.
inline constexpr std::int64_t headerMismatch = -32020;
// Stateless protocol: a version the server does not serve.
inline constexpr std::int64_t unsupportedProtocolVersion = -32022;

} // namespace vantorel::MCPErrorCode
