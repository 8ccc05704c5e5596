// Requests per second and latency of "tools/list" through the MCP listener
// on loopback, from several keep-alive connections at once (one per
// benchmark thread): once with the server idle, once with four slow tool
// calls in flight (the most it runs at once). The peer is a bare asio server
// on one I/O thread that answers every request with the same bytes at once,
// which is the cost of the sockets alone; the run ends with the ratios.

#include <VantorelCore/Text/Numbers.h>
#include <VantorelMCP/HTTP/HTTP1Response.h>
#include <VantorelMCP/Network/MCPListener.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>

#include <algorithm>
#include <arpa/inet.h>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/write.hpp>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace vantorel;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t policyPort = 18472;

std::string post(const std::string& body, const std::string& extraHeaders) {
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + Text::integerText(policyPort) +
           "\r\nContent-Type: application/json\r\nAccept: application/json\r\n" + extraHeaders +
           "Content-Length: " + Text::integerText(static_cast<std::int64_t>(body.size())) +
           "\r\n\r\n" + body;
}

// A stateless tools/list: no session to keep.
const std::string& toolsListRequest() {
    static const std::string request =
        post("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/list\",\"params\":{\"_meta\":{"
             "\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\","
             "\"io.modelcontextprotocol/clientCapabilities\":{}}}}",
             "MCP-Protocol-Version: 2026-07-28\r\nMcp-Method: tools/list\r\n");
    return request;
}

const std::string& slowCallRequest() {
    static const std::string request = post(
        "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/"
        "call\",\"params\":{\"name\":\"list_scans\","
        "\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\","
        "\"io.modelcontextprotocol/clientCapabilities\":{}}}}",
        "MCP-Protocol-Version: 2026-07-28\r\nMcp-Method: tools/call\r\nMcp-Name: list_scans\r\n");
    return request;
}

// One keep-alive client connection.
class Connection {
public:
    explicit Connection(std::uint16_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            std::abort();
    }
    ~Connection() { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                std::abort();
            sent += static_cast<std::size_t>(n);
        }
    }

    // One whole response; its body length.
    std::size_t receive() {
        std::size_t end;
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos)
            fill();
        const auto lengthAt = m_buffer.find("Content-Length: ");
        std::size_t length = 0;
        for (auto i = lengthAt + 16; m_buffer[i] >= '0' && m_buffer[i] <= '9'; ++i)
            length = length * 10 + static_cast<std::size_t>(m_buffer[i] - '0');
        while (m_buffer.size() < end + 4 + length)
            fill();
        m_buffer.erase(0, end + 4 + length);
        return length;
    }

private:
    void fill() {
        char chunk[65536];
        const auto n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            std::abort();
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }

    int m_fd = -1;
    std::string m_buffer;
};

// Tool calls wait here until the benchmark lets them go.
class SlowTools : public MCPToolHandler {
public:
    MCPToolResult callTool(const std::string&, const JSONValue::Object&, std::stop_token) override {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released; });
        --m_waiting;
        return {JSONValue::object({{"scans", JSONValue::Array{}}}), false};
    }
    void waitForCalls(int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting >= count; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_released = false;
};

struct Server {
    std::shared_ptr<SlowTools> tools = std::make_shared<SlowTools>();
    std::shared_ptr<MCPServer> server;
    std::shared_ptr<MCPListener> listener;
    std::uint16_t port = 0;
    std::vector<std::unique_ptr<Connection>> slowCalls;

    explicit Server(bool withSlowCalls) {
        MCPServerConfiguration configuration;
        configuration.access = {policyPort, false, false};
        server = std::make_shared<MCPServer>(configuration, std::nullopt, tools);
        std::mutex mutex;
        std::condition_variable ready;
        listener = MCPListener::create(
            server, 0, MCPAccessPolicy::BindScope::loopback, {}, [&](const MCPServerPhase& phase) {
                std::lock_guard lock(mutex);
                if (const auto* listening = std::get_if<MCPServerPhase::Listening>(&phase.value))
                    port = listening->port;
                ready.notify_all();
            });
        listener->start();
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return port != 0; });
        lock.unlock();
        if (withSlowCalls) {
            for (int i = 0; i < 4; ++i) {
                slowCalls.push_back(std::make_unique<Connection>(port));
                slowCalls.back()->send(slowCallRequest());
            }
            tools->waitForCalls(4);
        }
    }
    ~Server() {
        tools->release();
        for (auto& call : slowCalls)
            call->receive();
    }
};

// The yardstick: reads a request head and body, answers the canned bytes.
class PeerServer {
public:
    explicit PeerServer(std::string response)
        : m_response(std::move(response))
        , m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        port = m_acceptor.local_endpoint().port();
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~PeerServer() {
        m_io.stop();
        m_thread.join();
    }

    std::uint16_t port = 0;

private:
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(asio::ip::tcp::socket s, const std::string& r)
            : socket(std::move(s))
            , response(r) {}
        asio::ip::tcp::socket socket;
        const std::string& response;
        std::string buffer;

        void read() {
            asio::async_read_until(
                socket, asio::dynamic_buffer(buffer), "\r\n\r\n",
                [self = shared_from_this()](asio::error_code error, std::size_t head) {
                    if (error)
                        return;
                    const auto at = self->buffer.find("Content-Length: ");
                    std::size_t length = 0;
                    for (auto i = at + 16; self->buffer[i] >= '0' && self->buffer[i] <= '9'; ++i)
                        length = length * 10 + static_cast<std::size_t>(self->buffer[i] - '0');
                    self->readBody(head, length);
                });
        }
        void readBody(std::size_t head, std::size_t length) {
            if (buffer.size() < head + length) {
                asio::async_read(
                    socket, asio::dynamic_buffer(buffer),
                    asio::transfer_exactly(head + length - buffer.size()),
                    [self = shared_from_this(), head, length](asio::error_code error, std::size_t) {
                        if (!error)
                            self->readBody(head, length);
                    });
                return;
            }
            buffer.erase(0, head + length);
            asio::async_write(socket, asio::buffer(response),
                              [self = shared_from_this()](asio::error_code error, std::size_t) {
                                  if (!error)
                                      self->read();
                              });
        }
    };

    void accept() {
        m_acceptor.async_accept([this](asio::error_code error, asio::ip::tcp::socket socket) {
            if (error)
                return;
            socket.set_option(asio::ip::tcp::no_delay(true));
            std::make_shared<Session>(std::move(socket), m_response)->read();
            accept();
        });
    }

    std::string m_response;
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
};

std::string cannedToolsList() {
    const auto body =
        JSONValue::object({{"jsonrpc", "2.0"},
                           {"id", 1},
                           {"result", JSONValue::object({{"tools", MCPToolCatalog::toolsJSON()}})}})
            .jsonText();
    return HTTP1Response::serialize({200, {{"Content-Type", "application/json"}}, body}, true);
}

// Each benchmark thread drives one connection; each reports its own p50 and
// p99, and the counters give their mean.
void measure(benchmark::State& state, std::uint16_t port) {
    Connection connection(port);
    std::vector<double> latencies;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        connection.send(toolsListRequest());
        bytes += connection.receive();
        latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return latencies.empty()
                   ? 0.0
                   : latencies[static_cast<std::size_t>(share * (latencies.size() - 1))];
    };
    state.counters["p50_us"] = benchmark::Counter(at(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_us"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// Shared across the threads of one run; made by the first thread.
template <typename T, typename... Arguments>
T& sharedFixture(benchmark::State& state, std::unique_ptr<T>& slot, Arguments... arguments) {
    static std::mutex mutex;
    static std::condition_variable made;
    std::unique_lock lock(mutex);
    if (state.thread_index() == 0 && !slot)
        slot = std::make_unique<T>(arguments...);
    made.notify_all();
    made.wait(lock, [&] { return slot != nullptr; });
    return *slot;
}

std::unique_ptr<Server> idleServer;
std::unique_ptr<Server> busyServer;
std::unique_ptr<PeerServer> peerServer;

void BM_ToolsListIdle(benchmark::State& state) {
    measure(state, sharedFixture(state, idleServer, false).port);
}

void BM_ToolsListWithFourSlowCalls(benchmark::State& state) {
    measure(state, sharedFixture(state, busyServer, true).port);
}

void BM_PeerCannedResponse(benchmark::State& state) {
    measure(state, sharedFixture(state, peerServer, cannedToolsList()).port);
}

// The server's own share: handle() called directly, no sockets or threads.
void BM_HandleToolsListInProcess(benchmark::State& state) {
    MCPServerConfiguration configuration;
    configuration.access = {policyPort, false, false};
    MCPServer server(configuration, std::nullopt, std::make_shared<SlowTools>());
    HTTP1RequestParser parser({16384, 1048576});
    parser.append(toolsListRequest());
    const auto request = std::get<HTTP1RequestParser::Request>(parser.nextEvent()).request;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto response = server.handle(request);
        bytes += HTTP1Response::serialize(response, true).size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_HandleToolsListInProcess);
BENCHMARK(BM_ToolsListIdle)->Threads(1)->Threads(4)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ToolsListWithFourSlowCalls)
    ->Threads(1)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_PeerCannedResponse)->Threads(1)->Threads(4)->Threads(8)->UseRealTime()->MinTime(2.0);

// Prints as the console reporter does and keeps each run's rate.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end() && run.run_type == Run::RT_Iteration)
                m_rates[{run.run_name.function_name, run.threads}] = rate->second.value;
        }
    }

    void printSummary() const {
        std::printf("\nRequests per second, and as a share of the bare peer's:\n");
        for (const int threads : {1, 4, 8}) {
            const auto rate = [&](const char* name) {
                const auto found = m_rates.find({name, threads});
                return found == m_rates.end() ? 0.0 : found->second;
            };
            const double peer = rate("BM_PeerCannedResponse");
            const double idle = rate("BM_ToolsListIdle");
            const double busy = rate("BM_ToolsListWithFourSlowCalls");
            std::printf(
                "  %d connection(s): idle %9.0f (%.2f), four slow calls %9.0f (%.2f), peer %9.0f\n",
                threads, idle, peer > 0 ? idle / peer : 0.0, busy, peer > 0 ? busy / peer : 0.0,
                peer);
        }
    }

private:
    std::map<std::pair<std::string, int>, double> m_rates;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    idleServer.reset();
    busyServer.reset();
    peerServer.reset();
    benchmark::Shutdown();
    return 0;
}
