// The MCP controller with a keyring that answers late, as one does while it
// asks the user for its password: the main thread goes on meanwhile, the
// state says what the server waits for, and the start goes on, or does
// not, depending on what the user did in between.

#include <Tests/VantorelMCP/Support/MCPRequests.h>
#include <Tests/VantorelModel/Support/ControllerFixture.h>
#include <VantorelModel/Platform/WorkerPool.h>

#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Account = SecretStore::Account;
using testing::ControllerFixture;

using testing::starting;
using testing::stopped;
using testing::waitingForKeyring;

const std::string storedToken = "vt_mcp_" + std::string(43, 'K');

// A controller whose keyring holds the token, asks on a thread of its own
// and keeps every answer until the test releases it.
struct LateKeyring {
    LateKeyring() {
        fixture.keyringThread = std::make_shared<WorkerPool>(1);
        fixture.keyring->items[Account::mcpAccessToken] = storedToken;
        fixture.keyring->hold();
    }
    ~LateKeyring() { fixture.keyring->release(); }

    // Switched on with the token required, and the keyring asked.
    std::shared_ptr<MCPController> startAsking() {
        fixture.settings->write({{"mcp.requireAuth", true}});
        auto controller = fixture.make();
        controller->setEnabled(true);
        EXPECT_TRUE(fixture.keyring->waitUntilBegun(1));
        return controller;
    }

    // Lets the keyring answer and the main thread hear it.
    void answer() {
        fixture.keyring->release();
        drainKeyringThread();
        fixture.main->runPending();
    }

    // The keyring thread works in order: once this has run there, what the
    // jobs before it posted to the main thread is queued.
    void drainKeyringThread() {
        std::promise<void> drained;
        fixture.keyringThread->run([&] { drained.set_value(); });
        drained.get_future().wait();
    }

    std::int64_t statusWithToken(const std::shared_ptr<MCPServer>& server,
                                 const std::string& token) {
        return server
            ->handle(testing::mcpPost(testing::rpcRequest("initialize"),
                                      {{"authorization", "Bearer " + token}}))
            .status;
    }

    ControllerFixture fixture;
};

TEST(MCPControllerLateKeyring, TheMainThreadGoesOnAndTheServerStartsOnceTheTokenArrives) {
    LateKeyring keyring;
    auto& fixture = keyring.fixture;
    const auto controller = keyring.startAsking();

    // The main thread is not held: what it has to do runs.
    bool ran = false;
    fixture.main->post([&] { ran = true; });
    fixture.main->runPending();
    EXPECT_TRUE(ran);
    EXPECT_EQ(controller->state(), waitingForKeyring);
    EXPECT_EQ(controller->statusText(), "Waiting for the keyring\u2026");
    EXPECT_EQ(controller->connectionStatus(0),
              MCPConnectionStatus{MCPConnectionStatus::WaitingForKeyring{}});
    EXPECT_FALSE(controller->tokenError());
    EXPECT_TRUE(fixture.listeners.made.empty());

    // A screen that wants the token meanwhile waits for the same answer.
    std::optional<std::optional<MCPAccessToken>> copied;
    controller->loadOrCreateToken(
        [&](const std::optional<MCPAccessToken>& token) { copied = token; });
    EXPECT_FALSE(copied);

    keyring.answer();
    ASSERT_EQ(fixture.listeners.made.size(), 1u);
    const auto listener = fixture.listeners.last();
    EXPECT_EQ(listener->starts, 1);
    EXPECT_EQ(keyring.statusWithToken(listener->server, storedToken), 200);
    ASSERT_TRUE(copied && *copied);
    EXPECT_EQ((*copied)->rawValue(), storedToken);
    // One question for both.
    EXPECT_EQ(fixture.keyring->reads, 1u);
    EXPECT_EQ(fixture.keyring->writes, 0u);
    listener->report(MCPServerPhase{MCPServerPhase::Listening{18472}});
    fixture.main->runPending();
    EXPECT_EQ(controller->statusText(), "Running on 127.0.0.1:18472");
}

TEST(MCPControllerLateKeyring, WhatTheUserChangesMeanwhileDecidesWhetherTheStartGoesOn) {
    struct Case {
        const char* name;
        std::function<void(MCPController&)> change;
        // While the keyring still asks.
        MCPServerPhase stateWhileAsking;
        std::size_t listenersWhileAsking;
        // Once it answered.
        MCPServerPhase stateAfter;
        std::size_t listenersAfter;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"switched off", [](MCPController& mcp) { mcp.setEnabled(false); }, stopped, 0, stopped, 0,
         0},
        {"started again", [](MCPController& mcp) { mcp.start(); }, waitingForKeyring, 0, starting,
         1, 18472},
        {"another port", [](MCPController& mcp) { mcp.applyPortText("18500"); }, waitingForKeyring,
         0, starting, 1, 18500},
        // Nothing to wait for any more: it starts at once, without the token.
        {"no token asked for", [](MCPController& mcp) { mcp.setRequireAuth(false); }, stopped, 1,
         stopped, 1, 18472},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LateKeyring keyring;
        auto& fixture = keyring.fixture;
        const auto controller = keyring.startAsking();

        row.change(*controller);
        fixture.main->runPending();
        EXPECT_EQ(controller->state(), row.stateWhileAsking);
        EXPECT_EQ(fixture.listeners.made.size(), row.listenersWhileAsking);

        keyring.answer();
        EXPECT_EQ(controller->state(), row.stateAfter);
        ASSERT_EQ(fixture.listeners.made.size(), row.listenersAfter);
        if (row.listenersAfter > 0) {
            EXPECT_EQ(fixture.listeners.last()->port, row.port);
        }
        // The answer is kept for later starts and copies, and was asked for once.
        ASSERT_TRUE(controller->token());
        EXPECT_EQ(controller->token()->rawValue(), storedToken);
        EXPECT_EQ(fixture.keyring->reads, 1u);
    }
}

TEST(MCPControllerLateKeyring, QuittingWhileTheKeyringAsksLetsGoOfTheQuestion) {
    LateKeyring keyring;
    auto& fixture = keyring.fixture;
    fixture.keyring->items.clear();
    auto controller = keyring.startAsking();
    ASSERT_EQ(controller->state(), waitingForKeyring);

    // As the application's end does: the controller goes while the keyring
    // thread lives on, and the question is withdrawn, not left open.
    controller.reset();
    keyring.drainKeyringThread();
    EXPECT_EQ(fixture.keyring->cancelled(), 1u);
    fixture.main->runPending();
    EXPECT_TRUE(fixture.listeners.made.empty());
    // No token was made and stored for a controller that is gone.
    EXPECT_EQ(fixture.keyring->writes, 0u);
    EXPECT_TRUE(fixture.keyring->items.empty());
}

} // namespace
} // namespace vantorel
