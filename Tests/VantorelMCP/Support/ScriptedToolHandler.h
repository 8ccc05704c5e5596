#pragma once

// A tool handler for the MCP tests: it records every call, answers with a
// result a test sets (by default {"tool": name, "arguments": arguments})
// and can hold calls until the test lets them go, so tests can keep tool
// calls in flight.

#include <VantorelMCP/Tools/MCPToolHandler.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorel::testing {

class ScriptedToolHandler : public MCPToolHandler {
public:
    struct Call {
        std::string name;
        JSONValue::Object arguments;
    };

    MCPToolResult callTool(const std::string& name, const JSONValue::Object& arguments) override;

    void setResult(MCPToolResult result);
    // Calls from now on wait in the handler until release().
    void hold();
    void release();
    // True once `count` calls are waiting inside the handler.
    bool waitForHeldCalls(std::size_t count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::vector<Call> calls() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<MCPToolResult> m_result;
    std::vector<Call> m_calls;
    bool m_holding = false;
    std::size_t m_held = 0;
};

} // namespace vantorel::testing
