// "tools/call": checked against the catalog, limited in number, handed to
// the tool handler, and its result turned into the MCP result object.

#include <VantorelMCP/Server/MCPErrorCode.h>
#include <VantorelMCP/Server/MCPServer.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>

namespace vantorel {

namespace {

constexpr std::string_view busyMessage =
    "Vantorel is busy with other requests. Retry in a few seconds.";

MCPServer::ToolCallResult resultOf(const MCPToolResult& result) {
    return {result.structured.jsonText(), result.isError,
            result.structured.objectValue() != nullptr};
}

} // namespace

Bytes MCPServer::ToolCallResult::data(JSONValue::MemberData members) const {
    const Bytes text = JSONValue(output).jsonData();
    const Bytes type = JSONValue("text").jsonData();
    const Bytes content = "[" + JSONValue::objectData({{"text", text}, {"type", type}}) + "]";
    const Bytes error = JSONValue(isError).jsonData();
    members.emplace("content", content);
    members.emplace("isError", error);
    if (structured)
        members.emplace("structuredContent", output);
    return JSONValue::objectData(members);
}

MCPServer::ToolCallOutcome MCPServer::callTool(const JSONValue::Object& params,
                                               std::stop_token stop) {
    // A catalog tool, by exact name.
    const auto name = params.find("name");
    const auto* nameText = name == params.end() ? nullptr : name->second.stringValue();
    const auto* definition = nameText ? MCPToolCatalog::definition(*nameText) : nullptr;
    if (!definition)
        return ToolCallError{MCPErrorCode::invalidParams, "Unknown tool"};
    // Arguments: absent or null counts as empty.
    JSONValue::Object arguments;
    if (const auto it = params.find("arguments"); it != params.end() && !it->second.isNull()) {
        const auto* object = it->second.objectValue();
        if (!object)
            return ToolCallError{MCPErrorCode::invalidParams, "arguments must be an object"};
        arguments = *object;
    }
    // Required arguments, in the schema's order; null counts as missing.
    std::string missing;
    for (const auto& required : definition->requiredArguments()) {
        const auto it = arguments.find(required);
        if (it == arguments.end() || it->second.isNull())
            missing += (missing.empty() ? "" : ", ") + required;
    }
    if (!missing.empty())
        return ToolCallError{MCPErrorCode::invalidParams,
                             "Missing required argument(s): " + missing};
    // The limit: check and count in one step, so two calls cannot both take
    // the last place; a call beyond it is answered busy at once.
    {
        std::lock_guard lock(m_mutex);
        if (m_activeToolCalls >= m_configuration.maxConcurrentToolCalls)
            return resultOf(MCPToolResult::error(std::string(busyMessage)));
        ++m_activeToolCalls;
    }
    struct Release {
        MCPServer& server;
        ~Release() {
            std::lock_guard lock(server.m_mutex);
            --server.m_activeToolCalls;
        }
    } release{*this};
    // The handler runs without the lock, so other requests go on.
    return resultOf(m_tools->callTool(*nameText, arguments, std::move(stop)));
}

} // namespace vantorel
