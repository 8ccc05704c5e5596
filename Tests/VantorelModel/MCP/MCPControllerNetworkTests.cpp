// The MCP controller with the real listener on 127.0.0.1: serving, a port
// another program holds, a rotated token, stopping and restarting, and a
// mistyped token requirement.

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelMCP/Support/RawHTTPClient.h>
#include <Tests/VantorelModel/Support/ControllerFixture.h>
#include <Tests/VantorelModel/Support/MainThreadPump.h>
#include <VantorelMCP/Network/LoopbackPortProbe.h>
#include <VantorelModel/Settings/SettingsFile.h>

#include <arpa/inet.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;
using testing::RawHTTPClient;
using testing::rawPost;

// The smallest request the tests need: it shows by its status whether a caller is let in, and its
// response carries the session id that later calls have to send.
constexpr const char* initialize = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})";

// These tests run the live services, so the listener works on real sockets while its reports reach
// the controller through fixture.main. Nothing moves the controller on by itself: a test has to
// pump that queue before it looks at a state the listener reports.
class MCPControllerNetwork : public ::testing::Test {
protected:
    std::shared_ptr<MCPController> make(std::uint16_t port) {
        // The port is written before the controller is created from these settings, so the first
        // start already uses it.
        fixture.settings->write({{"mcp.port", std::int64_t{port}}});
        MCPController::Services services = MCPController::Services::live(fixture.main);
        // An empty host list keeps the machine's own network cards out of the results.
        services.localNetworkHosts = [] { return std::vector<std::string>{}; };
        return MCPController::create(fixture.tools, fixture.keyring, fixture.settings, true,
                                     std::move(services));
    }

    bool reaches(const MCPController& controller, const MCPServerPhase& phase) {
        // The queue is pumped while waiting; sleeping on this thread instead would leave the
        // listener's report unheard and the state unchanged.
        return pumpUntil(*fixture.main, [&] { return controller.state() == phase; });
    }

    // The status of an initialize request, 0 when nothing answered.
    static std::int64_t statusOf(std::uint16_t port, const std::string& token = {}) {
        // Each call opens a connection of its own. An empty token sends no Authorization header at
        // all, not an empty one, so statusOf(port) stands for a caller who knows nothing of
        // tokens.
        RawHTTPClient client(port);
        client.send(
            rawPost(port, initialize,
                    token.empty() ? std::string() : "Authorization: Bearer " + token + "\r\n"));
        const auto response = client.readResponse();
        return response ? response->status : 0;
    }

    // As a member it outlives the controllers, which are locals of the test bodies and use its
    // main queue, tools, keyring and settings.
    testing::ControllerFixture fixture;
};

using testing::listening;

TEST_F(MCPControllerNetwork, ServesStopsAndMovesToAnotherPort) {
    const std::uint16_t first = testing::unusedPort();
    const auto controller = make(first);
    controller->setEnabled(true);
    ASSERT_TRUE(reaches(*controller, listening(first))) << controller->statusText();
    EXPECT_EQ(statusOf(first), 200);
    EXPECT_EQ(controller->statusText(), "Running on 127.0.0.1:" + std::to_string(first));

    // The new listener binds once the old one has let go.
    const std::uint16_t second = testing::unusedPort();
    // A changed policy is enough to move a running server; it is not switched off and on again.
    controller->setPolicy({second, false, false});
    ASSERT_TRUE(reaches(*controller, listening(second))) << controller->statusText();
    EXPECT_EQ(statusOf(second), 200);
    EXPECT_TRUE(LoopbackPortProbe::canBind(first, true));

    controller->setEnabled(false);
    EXPECT_EQ(controller->state(), MCPServerPhase{MCPServerPhase::Stopped{}});
    // The state is stopped as soon as the switch is off, but the port comes free a little later,
    // so the probe is repeated while the queue is pumped.
    ASSERT_TRUE(pumpUntil(*fixture.main, [&] { return LoopbackPortProbe::canBind(second, true); }));
    // The old listener's own stopped report changes nothing.
    fixture.main->runPending();
    EXPECT_EQ(controller->statusText(), "Off");
}

TEST_F(MCPControllerNetwork, APortAnotherProgramHoldsGivesASuggestion) {
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one; getsockname
    // then tells which, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    // The length goes in as the size of the buffer and comes back as the size used, so it must be
    // set before the call.
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t taken = ntohs(address.sin_port);

    const auto controller = make(taken);
    controller->setEnabled(true);
    ASSERT_TRUE(reaches(*controller, MCPServerPhase{MCPServerPhase::PortInUse{taken}}))
        << controller->statusText();
    EXPECT_FALSE(controller->hasListener());
    EXPECT_EQ(controller->statusText(), "Port " + std::to_string(taken) + " is in use");
    // Which port is free differs from machine to machine, so the expected suggestion is searched
    // for here too. The holder stays open until after the comparison, or the taken port could
    // count as free.
    EXPECT_EQ(controller->suggestedPort(),
              LoopbackPortProbe::firstFreePort(taken, [](std::uint16_t port) {
                  return LoopbackPortProbe::canBind(port, false);
              }));
    ::close(holder);
}

TEST_F(MCPControllerNetwork, ARotatedTokenShutsTheOldOneOut) {
    const std::uint16_t port = testing::unusedPort();
    const auto controller = make(port);
    controller->setRequireAuth(true);
    controller->setEnabled(true);
    ASSERT_TRUE(reaches(*controller, listening(port))) << controller->statusText();
    // A copy of the text, as the controller's own token is about to be replaced.
    const std::string old = controller->token()->rawValue();
    EXPECT_EQ(statusOf(port, old), 200);
    EXPECT_EQ(statusOf(port), 401);

    controller->regenerateToken();
    // The new token may arrive only through the main queue, so the test waits for the value to
    // change before reading it.
    ASSERT_TRUE(pumpUntil(*fixture.main, [&] { return controller->token()->rawValue() != old; }));
    const std::string fresh = controller->token()->rawValue();
    EXPECT_EQ(fixture.keyring->items[SecretStore::Account::mcpAccessToken], fresh);
    EXPECT_EQ(statusOf(port, old), 401);
    EXPECT_EQ(statusOf(port, fresh), 200);
    // The same listener address goes on serving: rotation changes who is let in, not where.
    EXPECT_EQ(controller->state(), listening(port));
}

// A token requirement written as text: the server does not start from that
// file, and once the user turns it on it takes no request without the token.
TEST_F(MCPControllerNetwork, ATokenRequirementAsTextNeverServesWithoutTheToken) {
    const std::uint16_t port = testing::unusedPort();
    const testing::TemporaryDirectory folder;
    const auto path = folder.path() / SettingsFile::fileName;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before SettingsFile opens it. Only the token requirement has the wrong type; the switch and
    // the port are well formed.
    std::ofstream(path) << R"({"mcp.enabled": true, "mcp.requireAuth": "true", "mcp.port": )"
                        << port << "}";
    MCPController::Services services = MCPController::Services::live(fixture.main);
    services.localNetworkHosts = [] { return std::vector<std::string>{}; };
    const auto controller =
        MCPController::create(fixture.tools, fixture.keyring,
                              std::make_shared<SettingsFile>(path, MCPController::settingKinds()),
                              true, std::move(services));
    // What the launch does.
    if (controller->isEnabled())
        controller->start();
    fixture.main->runPending();
    EXPECT_FALSE(controller->hasListener());
    EXPECT_TRUE(LoopbackPortProbe::canBind(port, true));

    // Switching on by hand does start the server, and the 401 below shows that the text value was
    // not taken as no requirement.
    controller->setEnabled(true);
    ASSERT_TRUE(reaches(*controller, listening(port))) << controller->statusText();
    EXPECT_EQ(statusOf(port), 401);
    EXPECT_EQ(statusOf(port, controller->token()->rawValue()), 200);
}

// The application's end waits for every request worker: also one that a
// stop of the server left finishing a call that does not heed its stop, so
// nothing the call uses goes before it.
TEST_F(MCPControllerNetwork, TheEndWaitsForEveryRequestWorker) {
    // A tool call that ignores its stop token and returns only when the test lets it. The entered
    // promise can be set once, so the handler serves a single call; a second would throw.
    class Stubborn final : public MCPToolHandler {
    public:
        MCPToolResult callTool(const std::string&, const JSONValue::Object&,
                               std::stop_token) override {
            entered.set_value();
            released.wait();
            return {JSONValue::object({}), false};
        }
        std::promise<void> entered;
        std::shared_future<void> released;
    };
    auto tools = std::make_shared<Stubborn>();
    std::promise<void> release;
    // The future is handed over before the server starts, since waiting on an empty shared_future
    // is undefined.
    tools->released = release.get_future().share();
    const std::uint16_t port = testing::unusedPort();
    fixture.settings->write({{"mcp.port", std::int64_t{port}}});
    MCPController::Services services = MCPController::Services::live(fixture.main);
    services.localNetworkHosts = [] { return std::vector<std::string>{}; };
    const auto controller =
        MCPController::create(tools, fixture.keyring, fixture.settings, true, std::move(services));
    controller->setEnabled(true);
    ASSERT_TRUE(reaches(*controller, listening(port)));
    RawHTTPClient client(port);
    client.send(rawPost(port, initialize));
    const auto session = client.readResponse();
    ASSERT_TRUE(session);
    client.send(testing::sessionPost(port, session->headers.at("mcp-session-id"), "tools/call",
                                     R"({"name":"list_scans"})"));
    // Without this wait the server could be stopped before the call reached a worker, and there
    // would be nothing for the end to wait for.
    ASSERT_EQ(tools->entered.get_future().wait_for(10s), std::future_status::ready);
    controller->setEnabled(false);

    // The end blocks until the worker is done, so it runs on another thread while this one keeps
    // the means to release the call.
    auto ending = std::async(std::launch::async, [&] { controller->end(); });
    // An EXPECT and not an ASSERT: leaving the test here would destroy the async future, which
    // waits for its task, while the call was still unreleased, and the test would hang.
    EXPECT_EQ(ending.wait_for(300ms), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(ending.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(LoopbackPortProbe::canBind(port, true));
    // Ended, it starts nothing.
    controller->setEnabled(true);
    EXPECT_FALSE(controller->hasListener());
}

} // namespace
} // namespace vantorel
