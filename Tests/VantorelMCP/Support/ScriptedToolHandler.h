#pragma once

// A tool handler for the MCP tests: it records every call, answers with a
// result a test sets (by default {"tool": name, "arguments": arguments})
// and can hold calls until the test lets them go or their stop token is
// signalled, so tests can keep tool calls in flight and see them stopped.

#include <VantorelMCP/Tools/MCPToolHandler.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <stop_token>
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

    MCPToolResult callTool(const std::string& name, const JSONValue::Object& arguments,
                           std::stop_token stop) override;

    void setResult(MCPToolResult result);
    // Calls from now on wait in the handler until release() or their stop.
    void hold();
    void release();
    // True once `count` calls are waiting inside the handler.
    bool waitForHeldCalls(std::size_t count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True once `count` held calls in all have ended by their stop.
    bool waitForStoppedCalls(std::size_t count,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::vector<Call> calls() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<MCPToolResult> m_result;
    std::vector<Call> m_calls;
    bool m_holding = false;
    std::size_t m_held = 0;
    std::size_t m_stopped = 0;
};

} // namespace vantorel::testing
