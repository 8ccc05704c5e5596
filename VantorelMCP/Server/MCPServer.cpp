// Admission, the POST checks, the JSON-RPC envelope and the routing to a
// protocol mode.

#include <VantorelCore/Support/SecureRandom.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelMCP/Server/MCPErrorCode.h>
#include <VantorelMCP/Server/MCPProtocolVersion.h>
#include <VantorelMCP/Server/MCPServer.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>

namespace vantorel {

MCPServer::MCPServer(MCPServerConfiguration configuration, std::optional<MCPAccessToken> token,
                     std::shared_ptr<MCPToolHandler> tools, SessionIDMaker makeSessionID)
    : m_configuration(std::move(configuration))
    , m_tools(std::move(tools))
    , m_makeSessionID(std::move(makeSessionID))
    , m_token(std::move(token)) {}

std::int64_t MCPServer::activeToolCalls() const {
    std::lock_guard lock(m_mutex);
    return m_activeToolCalls;
}

std::size_t MCPServer::legacySessionCount() const {
    std::lock_guard lock(m_mutex);
    return m_sessions.size();
}

void MCPServer::updateToken(std::optional<MCPAccessToken> token) {
    std::lock_guard lock(m_mutex);
    m_token = std::move(token);
    m_sessions.clear();
}

std::string MCPServer::randomSessionID() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : secureRandomBytes(16)) {
        const auto value = static_cast<unsigned char>(byte);
        text += digits[value >> 4];
        text += digits[value & 0x0F];
    }
    return text;
}

JSONValue MCPServer::serverInfo() const {
    return JSONValue::object({
        {"name", m_configuration.serverName},
        {"version", m_configuration.serverVersion},
    });
}

std::optional<std::string> MCPServer::bearerToken(const std::optional<std::string>& authorization) {
    if (!authorization)
        return std::nullopt;
    // At most two pieces, empty pieces omitted: the scheme word, then
    // everything after the space that ends it.
    const std::string_view value = *authorization;
    const auto start = value.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    const auto end = value.find(' ', start);
    if (end == std::string_view::npos || end + 1 == value.size())
        return std::nullopt;
    if (Text::lowercased(value.substr(start, end - start)) != "bearer")
        return std::nullopt;
    const auto token = Text::trimWhitespace(value.substr(end + 1));
    if (token.empty())
        return std::nullopt;
    return std::string(token);
}

MCPHTTPResponse MCPServer::errorResponse(std::int64_t status, std::string_view message) {
    return rpcErrorResponse(status, std::nullopt, MCPErrorCode::invalidRequest, message);
}

MCPHTTPResponse MCPServer::resultResponse(const std::optional<JSONValue>& id, JSONValue result) {
    // Moved in: a list's members would be copied, and a result may be large.
    JSONValue::Object body{{"jsonrpc", "2.0"}};
    body.emplace("result", std::move(result));
    if (id)
        body.emplace("id", *id);
    return MCPHTTPResponse::json(200, std::move(body));
}

MCPHTTPResponse MCPServer::resultDataResponse(const std::optional<JSONValue>& id,
                                              std::string_view result) {
    const Bytes version = JSONValue("2.0").jsonData();
    const Bytes idData = id ? id->jsonData() : Bytes();
    JSONValue::MemberData body{{"jsonrpc", version}, {"result", result}};
    if (id)
        body.emplace("id", idData);
    return MCPHTTPResponse::jsonData(200, JSONValue::objectData(body));
}

MCPHTTPResponse MCPServer::toolsListResponse(const std::optional<JSONValue>& id,
                                             JSONValue::MemberData members) {
    // Copying the catalog's tree and writing it again for every request
    // would cost far more than the rest of the answer.
    members.emplace("tools", MCPToolCatalog::toolsJSONData());
    return resultDataResponse(id, JSONValue::objectData(members));
}

MCPHTTPResponse MCPServer::rpcErrorResponse(std::int64_t status, const std::optional<JSONValue>& id,
                                            std::int64_t code, std::string_view message,
                                            const std::optional<JSONValue>& data) {
    JSONValue::Object error{{"code", code}, {"message", message}};
    if (data)
        error.emplace("data", *data);
    JSONValue::Object body{{"jsonrpc", "2.0"}, {"error", std::move(error)}};
    if (id)
        body.emplace("id", *id);
    return MCPHTTPResponse::json(status, body);
}

bool MCPServer::isAuthorized(const MCPHTTPRequest& request) const {
    if (!m_configuration.access.requiresToken())
        return true;
    const auto presented = bearerToken(request.header("authorization"));
    std::lock_guard lock(m_mutex);
    // Without a token of its own the server refuses everything that needs one.
    if (!m_token || !presented)
        return false;
    return MCPAccessToken::constantTimeEquals(*presented, m_token->rawValue());
}

// The admission checks run in a fixed order, so a request learns nothing of
// a later check before it passes the earlier ones.
MCPHTTPResponse MCPServer::handle(const MCPHTTPRequest& request, std::stop_token stop) {
    // The one endpoint path, before anything else is looked at.
    if (request.path != m_configuration.path) {
        MCPHTTPResponse notFound;
        notFound.status = 404;
        return notFound;
    }
    // Host: a page that rebinds its own name to this machine still sends that
    // name, so it is refused here.
    if (!m_configuration.access.allowsHost(request.header("host")))
        return errorResponse(403, "Host not allowed");
    // Origin: browsers send one; agents do not.
    if (!MCPAccessPolicy::allowsOrigin(request.header("origin"), m_configuration.allowedOrigins))
        return errorResponse(403, "Origin not allowed");
    // The bearer token, when one is required (RFC 6750 §3 for the challenge).
    if (!isAuthorized(request)) {
        MCPHTTPResponse unauthorized;
        unauthorized.status = 401;
        unauthorized.headers = {
            {"WWW-Authenticate", "Bearer realm=\"" + m_configuration.serverName + "\""}};
        return unauthorized;
    }
    // POST carries messages; DELETE ends a session (RFC 9110 §15.5.6 for the
    // Allow header of the refusal).
    if (request.method == "POST")
        return handlePost(request, std::move(stop));
    if (request.method == "DELETE") {
        auto ended = endSession(request);
        ended.body.clear();
        return ended;
    }
    MCPHTTPResponse notAllowed;
    notAllowed.status = 405;
    notAllowed.headers = {{"Allow", "POST, DELETE"}};
    return notAllowed;
}

MCPHTTPResponse MCPServer::handlePost(const MCPHTTPRequest& request, std::stop_token stop) {
    // The body must be JSON: the media type before any parameters.
    const auto contentType = request.header("content-type");
    bool isJSON = false;
    if (contentType) {
        // The first non-empty piece before a ";".
        const auto pieces = splitDroppingEmpty(*contentType, ';');
        isJSON = !pieces.empty() &&
                 Text::lowercased(Text::trimWhitespace(pieces.front())) == "application/json";
    }
    if (!isJSON)
        return errorResponse(415, "Content-Type must be application/json");
    // Accept, when given, must allow a JSON answer.
    if (const auto accept = request.header("accept")) {
        const auto lowered = Text::lowercased(*accept);
        if (lowered.find("application/json") == std::string::npos &&
            lowered.find("*/*") == std::string::npos &&
            lowered.find("application/*") == std::string::npos)
            return errorResponse(406, "Accept must include application/json");
    }
    // The size, before the body is parsed.
    if (static_cast<std::int64_t>(request.body.size()) > m_configuration.maxBodyBytes)
        return errorResponse(413, "Request body too large");
    // Nesting is capped, so a hostile body cannot exhaust the stack.
    const auto parsed = JSONValue::decode(request.body);
    if (!parsed)
        return rpcErrorResponse(400, std::nullopt, MCPErrorCode::parseError, "Parse error");
    // The JSON-RPC 2.0 request object (its §4): one message, no batches.
    const auto envelopeError = [](std::string_view message,
                                  const std::optional<JSONValue>& id = std::nullopt) {
        return rpcErrorResponse(400, id, MCPErrorCode::invalidRequest, message);
    };
    const auto* object = parsed->objectValue();
    if (!object)
        return envelopeError("Body must be a single JSON-RPC message; batching is not supported");
    const auto* version = (*parsed)["jsonrpc"];
    if (!version || !version->stringValue() || *version->stringValue() != "2.0")
        return envelopeError("jsonrpc must be \"2.0\"");
    const auto* method = (*parsed)["method"];
    if (!method || !method->stringValue())
        return envelopeError("Clients must send requests or notifications");
    Message message;
    message.method = *method->stringValue();
    if (const auto* id = (*parsed)["id"]) {
        if (!id->stringValue() && !id->integerValue())
            return envelopeError("id must be a string or integer");
        message.id = *id;
    }
    if (const auto* params = (*parsed)["params"]) {
        if (!params->objectValue())
            return envelopeError("params must be an object", message.id);
        message.params = *params->objectValue();
    }
    // initialize opens a session; a session id with a session version (or
    // none) continues one; everything else is a stateless request.
    const auto protocolVersion = request.header("mcp-protocol-version");
    if (message.method == "initialize")
        return initialize(message);
    if (const auto sessionID = request.header("mcp-session-id")) {
        if (!protocolVersion || MCPProtocolVersion::isLegacy(*protocolVersion))
            return handleLegacy(message, *sessionID, protocolVersion, std::move(stop));
    }
    return handleStateless(message, request, protocolVersion, std::move(stop));
}

} // namespace vantorel
