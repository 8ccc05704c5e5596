/*
 * Runs calls from server threads against a script set by the test thread, with one mutex guarding
 * all the state. A call is recorded first, then waits while holding is on, then answers. One
 * condition variable carries news both ways: callers learn of a release, and the test learns that
 * calls have been held or stopped.
 */
#include <Tests/VantorelMCP/Support/ScriptedToolHandler.h>

namespace vantorel::testing {

MCPToolResult ScriptedToolHandler::callTool(const std::string& name,
                                            const JSONValue::Object& arguments,
                                            std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    m_calls.push_back({name, arguments});
    if (m_holding) {
        ++m_held;
        m_changed.notify_all();
        // Waiting gives up the mutex, so other calls and the test can go on. The result is the
        // condition's value: false means the stop came while calls were still held.
        const bool released = m_changed.wait(lock, stop, [&] { return !m_holding; });
        --m_held;
        if (!released) {
            ++m_stopped;
            m_changed.notify_all();
            return MCPToolResult::error("stopped");
        }
    }
    // Read after the wait, so a result set while a call is held is the one it answers with.
    if (m_result)
        return *m_result;
    return {JSONValue::object({{"tool", name}, {"arguments", arguments}}), false};
}

void ScriptedToolHandler::setResult(MCPToolResult result) {
    std::lock_guard lock(m_mutex);
    m_result = std::move(result);
}

void ScriptedToolHandler::hold() {
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void ScriptedToolHandler::release() {
    std::lock_guard lock(m_mutex);
    m_holding = false;
    m_changed.notify_all();
}

bool ScriptedToolHandler::waitForHeldCalls(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // The count is of calls held right now, while the stopped count below only grows.
    return m_changed.wait_for(lock, timeout, [&] { return m_held >= count; });
}

bool ScriptedToolHandler::waitForStoppedCalls(std::size_t count,
                                              std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_stopped >= count; });
}

std::vector<ScriptedToolHandler::Call> ScriptedToolHandler::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

} // namespace vantorel::testing
