// The session-based protocol: initialize, requests on a session, DELETE.

#include <VantorelMCP/Server/MCPErrorCode.h>
#include <VantorelMCP/Server/MCPProtocolVersion.h>
#include <VantorelMCP/Server/MCPServer.h>

#include <algorithm>

namespace vantorel {

MCPHTTPResponse MCPServer::initialize(const Message& message) {
    // initialize must be answered, so a notification of it is refused.
    if (!message.id)
        return rpcErrorResponse(400, std::nullopt, MCPErrorCode::invalidRequest,
                                "initialize must be a request");
    // The client's version when it is one of ours, else the newest.
    std::string version = MCPProtocolVersion::legacy().front();
    if (const auto it = message.params.find("protocolVersion"); it != message.params.end()) {
        if (const auto* requested = it->second.stringValue();
            requested && MCPProtocolVersion::isLegacy(*requested))
            version = *requested;
    }
    // A new session; the least recently used ones beyond the limit go, so
    // clients that never end theirs cannot grow the table.
    const auto sessionID = m_makeSessionID();
    {
        std::lock_guard lock(m_mutex);
        m_sessions[sessionID] = LegacySession{version, ++m_clock};
        const auto limit =
            static_cast<std::size_t>(std::max<std::int64_t>(m_configuration.maxLegacySessions, 1));
        while (m_sessions.size() > limit) {
            const auto oldest = std::min_element(
                m_sessions.begin(), m_sessions.end(),
                [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
            m_sessions.erase(oldest);
        }
    }
    // The answer names the session in its header; the client sends it back
    // with every later request.
    JSONValue::Object result{
        {"protocolVersion", version},
        {"capabilities",
         JSONValue::object({{"tools", JSONValue::object({{"listChanged", false}})}})},
        {"serverInfo", serverInfo()},
    };
    if (m_configuration.instructions)
        result.emplace("instructions", *m_configuration.instructions);
    auto response = resultResponse(message.id, std::move(result));
    response.headers.emplace("Mcp-Session-Id", sessionID);
    return response;
}

MCPHTTPResponse MCPServer::handleLegacy(const Message& message, const std::string& sessionID,
                                        const std::optional<std::string>& protocolVersion,
                                        std::stop_token stop) {
    {
        std::lock_guard lock(m_mutex);
        const auto session = m_sessions.find(sessionID);
        // An open session; checked before the notification test, so a
        // notification on an ended session learns that it ended.
        if (session == m_sessions.end())
            return rpcErrorResponse(404, message.id, MCPErrorCode::invalidRequest,
                                    "Session not found");
        // The header, when sent, names the negotiated version.
        if (protocolVersion && *protocolVersion != session->second.protocolVersion)
            return rpcErrorResponse(400, message.id, MCPErrorCode::invalidRequest,
                                    "MCP-Protocol-Version does not match the negotiated version");
        // Touched only once both checks passed, so a refused request keeps
        // no session alive.
        session->second.lastUsed = ++m_clock;
    }
    // Notifications are accepted whatever their method: nothing answers them.
    if (!message.id) {
        MCPHTTPResponse accepted;
        accepted.status = 202;
        return accepted;
    }
    if (message.method == "tools/list")
        return toolsListResponse(message.id, {});
    if (message.method == "ping")
        return resultResponse(message.id, JSONValue::Object{});
    if (message.method == "tools/call") {
        auto outcome = callTool(message.params, std::move(stop));
        if (const auto* result = std::get_if<ToolCallResult>(&outcome))
            return resultDataResponse(message.id, result->data());
        const auto& error = std::get<ToolCallError>(outcome);
        return rpcErrorResponse(200, message.id, error.code, error.message);
    }
    return rpcErrorResponse(200, message.id, MCPErrorCode::methodNotFound,
                            "Method not found: " + message.method);
}

MCPHTTPResponse MCPServer::endSession(const MCPHTTPRequest& request) {
    MCPHTTPResponse response;
    const auto sessionID = request.header("mcp-session-id");
    if (!sessionID) {
        response.status = 405;
        response.headers = {{"Allow", "POST"}};
        return response;
    }
    std::lock_guard lock(m_mutex);
    response.status = m_sessions.erase(*sessionID) > 0 ? 204 : 404;
    return response;
}

} // namespace vantorel
