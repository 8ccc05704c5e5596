#pragma once

// The DevTools protocol over Chromium's --remote-debugging-pipe: JSON
// messages, each ended by a NUL byte, commands written to one pipe and
// replies and events read from the other. Never a TCP port, so no other
// process can drive the browser.
//
// A reader thread routes replies to the callers waiting for them and hands
// events to one handler; a writer thread sends, so that an event handler
// that answers (a paused request, a dialog) never blocks on the pipe.
// Messages that are not valid JSON after the surrogate repair below are
// dropped; the link stays up.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/Error.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace vantorel {

// An error the browser reported, passed on as it stands.
class DevToolsError : public Error {
public:
    using Error::Error;
};

// Chromium writes non-ASCII text as \uXXXX escapes and passes lone
// surrogates (from page text) that strict JSON parsers refuse. Every
// unpaired \uD800-\uDFFF escape becomes \uFFFD; pairs and escaped
// backslashes stay as they are.
std::string repairSurrogateEscapes(std::string_view message);

class DevToolsConnection {
public:
    using Clock = std::chrono::steady_clock;
    // Runs on the reader thread; it must not wait for replies.
    using EventHandler = std::function<void(const std::string& method, const Json& params,
                                            const std::string& sessionId)>;

    struct Reply {
        bool ok = false;
        Json result;       // when ok
        std::string error; // the browser's message otherwise
    };

    // Takes both descriptors: `toBrowser` is written, `fromBrowser` read.
    DevToolsConnection(int toBrowser, int fromBrowser, EventHandler onEvent);
    // Closes both pipes and joins the threads. May run inside the event
    // handler, which then must not touch the link after it.
    ~DevToolsConnection();
    DevToolsConnection(const DevToolsConnection&) = delete;
    DevToolsConnection& operator=(const DevToolsConnection&) = delete;

    // Sends a command and waits for its reply. Nothing when the deadline
    // passes, `stop` is requested or the link closes first.
    std::optional<Reply> call(std::string_view method, Json params, std::string_view sessionId,
                              Clock::time_point deadline, std::stop_token stop = {});
    // Sends a command whose reply nobody waits for.
    void post(std::string_view method, Json params, std::string_view sessionId = {});

    bool isOpen() const;

    // The longest message read; a longer one is skipped whole.
    static constexpr std::size_t maxMessageBytes = 256u << 20;

private:
    std::uint64_t enqueue(std::string_view method, Json params, std::string_view sessionId,
                          bool awaited);
    void readLoop();
    void writeLoop();
    void dispatch(std::string_view message);

    int m_toBrowser;
    int m_fromBrowser;
    EventHandler m_onEvent;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_open = true;
    std::uint64_t m_nextID = 1;
    std::map<std::uint64_t, std::optional<Reply>> m_awaited;
    std::deque<std::string> m_outgoing;

    // Set when the link is destroyed by an event handler on the reader thread.
    std::shared_ptr<std::atomic<bool>> m_destroyed = std::make_shared<std::atomic<bool>>(false);
    std::thread m_reader;
    std::thread m_writer;
};

} // namespace vantorel
