#pragma once

// Answers every MCP request. The listener hands it each complete request
// from a worker thread and writes back what handle() returns.
//
// handle() blocks the calling thread for as long as a tool call runs and is
// safe to call from many threads at once; its stop token reaches the tool
// handler, so a call nobody waits for any more ends early and frees its
// place. Sessions, the session clock, the
// tool-call counter and the token sit behind one private mutex, which is
// never held while the tool handler runs: requests from every connection
// interleave while tools work, and at most maxConcurrentToolCalls handler
// calls overlap (a further one is answered busy at once). Nothing is
// logged; the token never leaves the object.

#include <VantorelMCP/Access/MCPAccessToken.h>
#include <VantorelMCP/HTTP/MCPHTTPRequest.h>
#include <VantorelMCP/HTTP/MCPHTTPResponse.h>
#include <VantorelMCP/JSON/JSONValue.h>
#include <VantorelMCP/Server/MCPServerConfiguration.h>
#include <VantorelMCP/Tools/MCPToolHandler.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

namespace vantorel {

class MCPServer {
public:
    // An open session of the session-based protocol.
    struct LegacySession {
        std::string protocolVersion;
        // The session clock at the session's last use.
        std::uint64_t lastUsed = 0;
        bool operator==(const LegacySession&) const = default;
    };

    // What a tool call gives: the tool's result, or an error. The result's
    // output is written once: it goes out as the text content and, when an
    // object, as the structured content itself.
    struct ToolCallResult {
        Bytes output; // as JSON text
        bool isError = false;
        bool structured = false;
        // The JSON-RPC result object's text, with `members` beside its own.
        Bytes data(JSONValue::MemberData members = {}) const;
        bool operator==(const ToolCallResult&) const = default;
    };
    struct ToolCallError {
        std::int64_t code = 0;
        std::string message;
        bool operator==(const ToolCallError&) const = default;
    };
    using ToolCallOutcome = std::variant<ToolCallResult, ToolCallError>;

    using SessionIDMaker = std::function<std::string()>;

    MCPServer(MCPServerConfiguration configuration, std::optional<MCPAccessToken> token,
              std::shared_ptr<MCPToolHandler> tools,
              SessionIDMaker makeSessionID = randomSessionID);

    const MCPServerConfiguration& configuration() const { return m_configuration; }
    std::int64_t activeToolCalls() const;
    std::size_t legacySessionCount() const;

    // Installs a new token and ends every session: clients initialize again.
    void updateToken(std::optional<MCPAccessToken> token);

    // The one entry for a request: path, Host, Origin and token first, then
    // the method, then the POST checks and the JSON-RPC envelope, then the
    // protocol mode.
    MCPHTTPResponse handle(const MCPHTTPRequest& request, std::stop_token stop = {});

    // 16 bytes from the secure generator as 32 lower-case hexadecimal digits.
    // Throws SecureRandomError.
    static std::string randomSessionID();

    // {"name": serverName, "version": serverVersion}.
    JSONValue serverInfo() const;

    // What the stateless protocol's discovery and tool list may be cached
    // for: {"ttlMs": 3600000, "cacheScope": "private"}.
    static const JSONValue::Object& cacheHints();

    // The token an Authorization value presents: "Bearer" in any letter
    // case, then a non-empty token; nothing for anything else.
    static std::optional<std::string> bearerToken(const std::optional<std::string>& authorization);

    // {"jsonrpc": "2.0", "error": {"code": -32600, "message": message}}.
    static MCPHTTPResponse errorResponse(std::int64_t status, std::string_view message);

private:
    // A JSON-RPC message that passed the envelope checks.
    struct Message {
        std::optional<JSONValue> id; // absent for a notification
        std::string method;
        JSONValue::Object params;
    };

    MCPHTTPResponse handlePost(const MCPHTTPRequest& request, std::stop_token stop);
    MCPHTTPResponse initialize(const Message& message);
    MCPHTTPResponse handleLegacy(const Message& message, const std::string& sessionID,
                                 const std::optional<std::string>& protocolVersion,
                                 std::stop_token stop);
    MCPHTTPResponse handleStateless(const Message& message, const MCPHTTPRequest& request,
                                    const std::optional<std::string>& protocolVersion,
                                    std::stop_token stop);
    MCPHTTPResponse endSession(const MCPHTTPRequest& request);
    ToolCallOutcome callTool(const JSONValue::Object& params, std::stop_token stop);
    bool isAuthorized(const MCPHTTPRequest& request) const;

    static MCPHTTPResponse resultResponse(const std::optional<JSONValue>& id, JSONValue result);
    // The same for a result written as compact JSON already.
    static MCPHTTPResponse resultDataResponse(const std::optional<JSONValue>& id,
                                              std::string_view result);
    // The "tools/list" result: the catalog, written once, among the members.
    static MCPHTTPResponse toolsListResponse(const std::optional<JSONValue>& id,
                                             JSONValue::MemberData members);
    static MCPHTTPResponse rpcErrorResponse(std::int64_t status, const std::optional<JSONValue>& id,
                                            std::int64_t code, std::string_view message,
                                            const std::optional<JSONValue>& data = std::nullopt);

    const MCPServerConfiguration m_configuration;
    const std::shared_ptr<MCPToolHandler> m_tools;
    const SessionIDMaker m_makeSessionID;

    mutable std::mutex m_mutex;
    std::optional<MCPAccessToken> m_token;
    std::map<std::string, LegacySession, std::less<>> m_sessions;
    std::uint64_t m_clock = 0;
    std::int64_t m_activeToolCalls = 0;
};

} // namespace vantorel
