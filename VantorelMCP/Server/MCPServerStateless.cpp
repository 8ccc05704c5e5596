// The stateless protocol: every request carries its version and client
// capabilities; nothing is kept between requests.

#include <VantorelCore/Text/Base64.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelMCP/Server/MCPErrorCode.h>
#include <VantorelMCP/Server/MCPProtocolVersion.h>
#include <VantorelMCP/Server/MCPServer.h>

#include <vector>

namespace vantorel {

namespace {

constexpr std::string_view protocolVersionKey = "io.modelcontextprotocol/protocolVersion";
constexpr std::string_view clientCapabilitiesKey = "io.modelcontextprotocol/clientCapabilities";

// Keeps the order given; discovery and the refusal of an unsupported version both send this array.
JSONValue versionList(const std::vector<std::string>& versions) {
    JSONValue::Array list;
    for (const auto& version : versions)
        list.emplace_back(version);
    return list;
}

// The tool name an Mcp-Name value carries: "=?base64?…?=" is decoded,
// anything else stands as it is. Nothing when the encoded form does not
// decode to UTF-8 text.
std::optional<std::string> headerToolName(const std::string& value) {
    constexpr std::string_view opening = "=?base64?";
    constexpr std::string_view closing = "?=";
    // At least 11 characters, so the two markers cannot share a question mark: =?base64?= has 10,
    // passes both marker tests, and would make the length subtraction below wrap around. It is
    // returned as a plain name instead.
    if (!(value.starts_with(opening) && value.ends_with(closing) && value.size() > 10))
        return value;
    // The markers take 9 and 2 characters. For =?base64?c2Nhbg==?= the payload is 19 - 9 - 2 = 8
    // characters, c2Nhbg==, which decodes to scan.
    const auto decoded = Text::base64Decoded(std::string_view(value).substr(
        opening.size(), value.size() - opening.size() - closing.size()));
    // To the caller this looks the same as an absent header, so both get the same mismatch answer.
    if (!decoded || !Text::isValidUTF8(*decoded))
        return std::nullopt;
    return *decoded;
}

void addCacheHints(JSONValue::Object& result) {
    for (const auto& [key, value] : MCPServer::cacheHints())
        result.emplace(key, value);
}

} // namespace

// Built once, on the first call, and shared by reference from then on. 3600000 milliseconds is one
// hour. Discovery and the tool list carry these members; ping and tool calls do not.
const JSONValue::Object& MCPServer::cacheHints() {
    static const JSONValue::Object hints{{"ttlMs", 3600000}, {"cacheScope", "private"}};
    return hints;
}

// The checks run in a fixed order and the first to fail gives the answer; a method is dispatched
// only after the headers and _meta agree. No session is looked up and this method takes no lock
// itself; callTool takes one for its call limit.
MCPHTTPResponse MCPServer::handleStateless(const Message& message, const MCPHTTPRequest& request,
                                           const std::optional<std::string>& protocolVersion,
                                           std::stop_token stop) {
    // Notifications are accepted before any header is looked at: nothing
    // answers them.
    if (!message.id) {
        MCPHTTPResponse accepted;
        accepted.status = 202;
        return accepted;
    }
    // Refusals made through this are HTTP 400 and carry the request's id, so the client can match
    // them to what it sent.
    const auto fail = [&](std::int64_t code, std::string_view text,
                          const std::optional<JSONValue>& data = std::nullopt) {
        return rpcErrorResponse(400, message.id, code, text, data);
    };
    // A stateless request names its version in every request, header and
    // body alike, and the two must agree.
    if (!protocolVersion)
        return fail(MCPErrorCode::headerMismatch, "Missing MCP-Protocol-Version header");
    // Mcp-Method repeats the method, so a proxy can route without the body.
    if (request.header("mcp-method") != message.method)
        return fail(MCPErrorCode::headerMismatch,
                    "Mcp-Method header is missing or does not match the body");
    // _meta names the version and the client's capabilities.
    const JSONValue* meta = nullptr;
    if (const auto it = message.params.find("_meta"); it != message.params.end())
        meta = &it->second;
    const JSONValue* metaVersion = meta ? (*meta)[protocolVersionKey] : nullptr;
    const JSONValue* capabilities = meta ? (*meta)[clientCapabilitiesKey] : nullptr;
    // The version must be a string and the capabilities an object. The members of that object are
    // not read here, only its type matters.
    if (!metaVersion || !metaVersion->stringValue() || !capabilities ||
        !capabilities->objectValue())
        return fail(MCPErrorCode::invalidParams,
                    "Missing required _meta protocolVersion or clientCapabilities");
    // Past this point the header and _meta versions are equal, so testing the header's value
    // covers both.
    if (*protocolVersion != *metaVersion->stringValue())
        return fail(MCPErrorCode::headerMismatch,
                    "MCP-Protocol-Version header does not match _meta protocolVersion");
    // A version served here; the refusal lists the ones that are.
    if (!MCPProtocolVersion::isStateless(*protocolVersion))
        return fail(MCPErrorCode::unsupportedProtocolVersion, "Unsupported protocol version",
                    JSONValue::object({
                        {"supported", versionList(MCPProtocolVersion::supported())},
                        {"requested", *protocolVersion},
                    }));
    // Mcp-Name names the tool of a call, as Mcp-Method names the method.
    if (message.method == "tools/call") {
        const auto header = request.header("mcp-name");
        const auto headerName = header ? headerToolName(*header) : std::nullopt;
        const auto it = message.params.find("name");
        const auto* bodyName = it == message.params.end() ? nullptr : it->second.stringValue();
        // A body name that is absent or not a string is refused here, before callTool could answer
        // it as an unknown tool.
        if (!headerName || !bodyName || *headerName != *bodyName)
            return fail(MCPErrorCode::headerMismatch,
                        "Mcp-Name header is missing or does not match params.name");
    }
    // Built only once the checks have passed, then put into the result of each method below.
    const auto resultMeta =
        JSONValue::object({{"io.modelcontextprotocol/serverInfo", serverInfo()}});
    if (message.method == "server/discover") {
        JSONValue::Object result{
            {"resultType", "complete"},
            {"supportedVersions", versionList(MCPProtocolVersion::supported())},
            {"capabilities", JSONValue::object({{"tools", JSONValue::Object{}}})},
            {"_meta", resultMeta},
        };
        addCacheHints(result);
        if (m_configuration.instructions)
            result.emplace("instructions", *m_configuration.instructions);
        return resultResponse(message.id, std::move(result));
    }
    if (message.method == "tools/list") {
        // toolsListResponse takes its extra members as encoded JSON, so each value is turned into
        // bytes first. The named locals keep those bytes alive through the call.
        const Bytes resultType = JSONValue("complete").jsonData();
        const Bytes metaData = resultMeta.jsonData();
        std::vector<Bytes> hints;
        JSONValue::MemberData members{{"resultType", resultType}, {"_meta", metaData}};
        // Room for each hint up front: emplace_back then never reallocates, and the elements
        // handed to members stay where they are.
        hints.reserve(cacheHints().size());
        for (const auto& [key, value] : cacheHints())
            members.emplace(key, hints.emplace_back(value.jsonData()));
        return toolsListResponse(message.id, std::move(members));
    }
    if (message.method == "ping")
        return resultResponse(
            message.id, JSONValue::object({{"resultType", "complete"}, {"_meta", resultMeta}}));
    if (message.method == "tools/call") {
        // A call beyond the limit comes back as a ToolCallResult marked as an error, so it takes
        // the result branch. ToolCallError stands for an unknown tool or unusable arguments.
        auto outcome = callTool(message.params, std::move(stop));
        if (const auto* result = std::get_if<ToolCallResult>(&outcome)) {
            const Bytes resultType = JSONValue("complete").jsonData();
            const Bytes metaData = resultMeta.jsonData();
            return resultDataResponse(
                message.id, result->data({{"resultType", resultType}, {"_meta", metaData}}));
        }
        const auto& error = std::get<ToolCallError>(outcome);
        // Sent as 400, where handleLegacy sends the same error with 200.
        return fail(error.code, error.message);
    }
    // Reached only when the headers and _meta were in order; otherwise an unknown method gets
    // their 400 first. handleLegacy answers this case with 200.
    return rpcErrorResponse(404, message.id, MCPErrorCode::methodNotFound,
                            "Method not found: " + message.method);
}

} // namespace vantorel
