#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCrawler/Render/DevToolsConnection.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace vantorel {

namespace {

std::optional<unsigned> hexValue(std::string_view digits) {
    unsigned value = 0;
    for (const char c : digits) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// The code unit of a \uXXXX escape starting at `at`, if there is one.
std::optional<unsigned> escapeAt(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return std::nullopt;
    return hexValue(text.substr(at + 2, 4));
}

bool isHighSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string repairSurrogateEscapes(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    std::size_t i = 0;
    while (i < message.size()) {
        if (message[i] != '\\' || i + 1 >= message.size()) {
            out += message[i++];
            continue;
        }
        // Every backslash starts an escape; skipping its partner keeps "\\u"
        // (an escaped backslash before a letter u) out of the repair.
        const auto unit = escapeAt(message, i);
        if (!unit) {
            out.append(message.substr(i, 2));
            i += 2;
            continue;
        }
        if (isHighSurrogate(*unit)) {
            const auto next = escapeAt(message, i + 6);
            if (next && isLowSurrogate(*next)) {
                out.append(message.substr(i, 12));
                i += 12;
                continue;
            }
            out += "\\uFFFD";
        } else if (isLowSurrogate(*unit)) {
            out += "\\uFFFD";
        } else {
            out.append(message.substr(i, 6));
        }
        i += 6;
    }
    return out;
}

DevToolsConnection::DevToolsConnection(int toBrowser, int fromBrowser, EventHandler onEvent)
    : m_toBrowser(toBrowser)
    , m_fromBrowser(fromBrowser)
    , m_onEvent(std::move(onEvent)) {
    // The writer must never hang on a browser that stopped reading.
    fcntl(m_toBrowser, F_SETFL, fcntl(m_toBrowser, F_GETFL) | O_NONBLOCK);
    m_reader = std::thread([this] { readLoop(); });
    m_writer = std::thread([this] { writeLoop(); });
}

DevToolsConnection::~DevToolsConnection() {
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    m_changed.notify_all();
    m_writer.join();
    if (std::this_thread::get_id() == m_reader.get_id()) {
        // Destroyed from an event handler, on the reader thread itself: it
        // cannot be joined, so it is told to return without touching the
        // link once the handler is done.
        *m_destroyed = true;
        m_reader.detach();
    } else {
        m_reader.join();
    }
    // Our end closing tells the browser to go.
    close(m_toBrowser);
    close(m_fromBrowser);
}

bool DevToolsConnection::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

std::uint64_t DevToolsConnection::enqueue(std::string_view method, Json params,
                                          std::string_view sessionId, bool awaited) {
    Json message = Json::object();
    message["method"] = std::string(method);
    message["params"] = params.is_null() ? Json::object() : std::move(params);
    if (!sessionId.empty())
        message["sessionId"] = std::string(sessionId);
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_nextID++;
    message["id"] = id;
    if (!m_open)
        return id;
    if (awaited)
        m_awaited.emplace(id, std::nullopt);
    m_outgoing.push_back(writeJSON(message));
    m_changed.notify_all();
    return id;
}

std::optional<DevToolsConnection::Reply>
DevToolsConnection::call(std::string_view method, Json params, std::string_view sessionId,
                         Clock::time_point deadline, std::stop_token stop) {
    const std::uint64_t id = enqueue(method, std::move(params), sessionId, true);
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, stop, deadline, [&] {
        const auto it = m_awaited.find(id);
        return !m_open || it == m_awaited.end() || it->second.has_value();
    });
    const auto it = m_awaited.find(id);
    if (it == m_awaited.end())
        return std::nullopt;
    std::optional<Reply> reply = std::move(it->second);
    m_awaited.erase(it);
    return reply;
}

void DevToolsConnection::post(std::string_view method, Json params, std::string_view sessionId) {
    enqueue(method, std::move(params), sessionId, false);
}

void DevToolsConnection::writeLoop() {
    // A browser that went away makes write() fail with EPIPE; the signal it
    // raises stays blocked on this thread instead of ending the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    auto closeLink = [this] {
        std::lock_guard lock(m_mutex);
        m_open = false;
        m_changed.notify_all();
    };
    for (;;) {
        std::string message;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_open || !m_outgoing.empty(); });
            if (!m_open)
                return;
            message = std::move(m_outgoing.front());
            m_outgoing.pop_front();
        }
        message.push_back('\0');
        std::string_view rest = message;
        while (!rest.empty()) {
            const ssize_t written = write(m_toBrowser, rest.data(), rest.size());
            if (written > 0) {
                rest.remove_prefix(static_cast<std::size_t>(written));
                continue;
            }
            if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd entry{m_toBrowser, POLLOUT, 0};
                poll(&entry, 1, 100);
                if (!isOpen())
                    return;
                continue;
            }
            return closeLink();
        }
    }
}

void DevToolsConnection::readLoop() {
    const std::shared_ptr<std::atomic<bool>> destroyed = m_destroyed;
    std::string buffer;
    bool skipping = false; // inside a message past the size limit
    char chunk[65536];
    for (;;) {
        if (!isOpen())
            break;
        pollfd entry{m_fromBrowser, POLLIN, 0};
        const int ready = poll(&entry, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t received = read(m_fromBrowser, chunk, sizeof chunk);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            break;
        std::string_view data(chunk, static_cast<std::size_t>(received));
        while (!data.empty()) {
            const std::size_t end = data.find('\0');
            if (end == std::string_view::npos) {
                if (!skipping)
                    buffer.append(data);
                if (buffer.size() > maxMessageBytes) {
                    buffer.clear();
                    skipping = true;
                }
                break;
            }
            if (!skipping) {
                buffer.append(data.substr(0, end));
                dispatch(buffer);
                if (*destroyed)
                    return;
            }
            buffer.clear();
            skipping = false;
            data.remove_prefix(end + 1);
        }
    }
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_changed.notify_all();
}

void DevToolsConnection::dispatch(std::string_view text) {
    const auto message = parseUntrustedJSON(repairSurrogateEscapes(text));
    if (!message || !message->is_object())
        return;
    const auto id = message->find("id");
    if (id != message->end() && id->is_number_unsigned()) {
        std::lock_guard lock(m_mutex);
        const auto it = m_awaited.find(id->get<std::uint64_t>());
        if (it == m_awaited.end())
            return; // nobody waits: a posted command
        Reply reply;
        if (const auto error = message->find("error"); error != message->end()) {
            const auto found = error->is_object() ? error->find("message") : error->end();
            reply.error = (found != error->end() && found->is_string()) ? found->get<std::string>()
                                                                        : "DevTools error";
        } else {
            reply.ok = true;
            const auto result = message->find("result");
            reply.result = result != message->end() ? *result : Json::object();
        }
        it->second = std::move(reply);
        m_changed.notify_all();
        return;
    }
    const auto method = message->find("method");
    if (method == message->end() || !method->is_string() || !m_onEvent)
        return;
    const auto params = message->find("params");
    const auto session = message->find("sessionId");
    // A copy runs, because the handler may destroy this link and with it m_onEvent.
    const EventHandler handler = m_onEvent;
    handler(method->get<std::string>(), params != message->end() ? *params : Json::object(),
            session != message->end() && session->is_string() ? session->get<std::string>()
                                                              : std::string());
}

} // namespace vantorel
