#pragma once

// An MCP controller on test doubles: settings and keyring in memory, a
// manual main thread, a clock that moves when told, listeners the test
// drives, ports taken at will and a fixed list of network hosts. Keyring
// calls run at once on the caller's thread unless a test gives the
// controller a keyring thread (a WorkerPool) to hold them on.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ManualExecutor.h>
#include <Tests/VantorelMCP/Support/ScriptedToolHandler.h>
#include <Tests/VantorelModel/Support/ModelDoubles.h>
#include <Tests/VantorelModel/Support/ServerPhases.h>
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vantorel::testing {

struct ControllerFixture {
    // On `store` when given, else on `settings`.
    std::shared_ptr<MCPController> make(bool onboardingComplete = true,
                                        std::shared_ptr<SettingsStore> store = nullptr) {
        MCPController::Services services{
            main,
            clock,
            listeners.factory(),
            [this](std::uint16_t port) { return !takenPorts.contains(port); },
            [this] { return hosts; },
            keyringThread,
            nullptr,
        };
        return MCPController::create(tools, keyring, store ? std::move(store) : settings,
                                     onboardingComplete, std::move(services));
    }

    std::shared_ptr<ManualExecutor> main = std::make_shared<ManualExecutor>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    std::shared_ptr<MemorySecretStore> keyring = std::make_shared<MemorySecretStore>();
    std::shared_ptr<BackgroundExecutor> keyringThread = std::make_shared<InlineExecutor>();
    std::shared_ptr<ScriptedToolHandler> tools = std::make_shared<ScriptedToolHandler>();
    FakeListenerFactory listeners;
    std::set<std::uint16_t> takenPorts;
    std::vector<std::string> hosts;
};

} // namespace vantorel::testing
