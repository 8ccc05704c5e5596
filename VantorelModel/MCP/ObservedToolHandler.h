#pragma once

#include <VantorelMCP/Tools/MCPToolHandler.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace vantorel {

// A tool handler that tells someone about every call: after the base
// handler has answered, whether with a result or an error, and before the
// answer goes back to the server, the hook runs with the tool's name and
// the call's stop token (a hook that waits ends its wait on a stop) on the
// calling (request worker) thread. Safe on several threads at once when
// the hook is.
class ObservedToolHandler final : public MCPToolHandler {
public:
    using Hook = std::function<void(const std::string& tool, std::stop_token stop)>;

    ObservedToolHandler(std::shared_ptr<MCPToolHandler> base, Hook onCall)
        : m_base(std::move(base))
        , m_onCall(std::move(onCall)) {}

    MCPToolResult callTool(const std::string& name, const JSONValue::Object& arguments,
                           std::stop_token stop) override {
        MCPToolResult result = m_base->callTool(name, arguments, stop);
        if (m_onCall)
            m_onCall(name, std::move(stop));
        return result;
    }

    const std::shared_ptr<MCPToolHandler>& base() const { return m_base; }

private:
    std::shared_ptr<MCPToolHandler> m_base;
    Hook m_onCall;
};

} // namespace vantorel
