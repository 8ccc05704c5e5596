#pragma once

// An MCP controller for the widget tests of the MCP screens: settings and
// keyring in memory, the Qt main thread, and listeners the test tells
// which phase to report (or real ones on 127.0.0.1, for a client's call).

#include <Tests/Vantorel/QtTesting.h>
#include <Vantorel/QtMainExecutor.h>
#include <VantorelCore/Support/Clock.h>
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/MCP/ObservedToolHandler.h>
#include <VantorelModel/Secrets/SecretStore.h>
#include <VantorelModel/Secrets/SecretStoreFailure.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>
#include <VantorelModel/Settings/SettingsFile.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::testing {

// Read and written on the controller's keyring thread; the test looks
// once the controller has heard back on the main thread.
class MemoryKeyring final : public SecretStore {
public:
    std::optional<Bytes> stored;
    bool fails = false;

private:
    std::optional<Bytes> readItem(Account, std::stop_token) override {
        if (fails)
            throw SecretStoreFailure(-1, "keyring locked");
        return stored;
    }
    void writeItem(const Bytes& data, Account, std::stop_token) override {
        if (fails)
            throw SecretStoreFailure(-1, "keyring locked");
        stored = data;
    }
    void removeItem(Account, std::stop_token) override { stored.reset(); }
};

// Answers every tool with an empty object.
class EmptyTools final : public MCPToolHandler {
public:
    MCPToolResult callTool(const std::string&, const JSONValue::Object&, std::stop_token) override {
        return {};
    }
};

// A listener that binds nothing; the test reports its phases.
class ScriptedListener final : public MCPListenerControl {
public:
    explicit ScriptedListener(MCPListener::PhaseHandler onPhase)
        : m_onPhase(std::move(onPhase)) {}
    void start() override {}
    void stop() override {}
    void stop(std::function<void()> completion) override { completion(); }
    void end() override {}
    void report(const MCPServerPhase& phase) const { m_onPhase(phase); }

private:
    MCPListener::PhaseHandler m_onPhase;
};

struct MCPWidgetFixture {
    // Scripted listeners unless `realListener`, which listens on 127.0.0.1.
    std::shared_ptr<MCPController> make(bool realListener = false) {
        MCPController::Services services = MCPController::Services::live(main);
        services.localNetworkHosts = [this] { return hosts; };
        if (!realListener) {
            services.makeListener = [this](std::shared_ptr<MCPServer>, std::uint16_t,
                                           MCPAccessPolicy::BindScope, MCPListener::Limits,
                                           MCPListener::PhaseHandler onPhase) {
                auto listener = std::make_shared<ScriptedListener>(std::move(onPhase));
                listeners.push_back(listener);
                return listener;
            };
            services.canBindPort = [this](std::uint16_t port) { return port != takenPort; };
        }
        // Every finished tool call is counted on the main thread, as in the application.
        auto weak = controllerRef;
        auto tools = std::make_shared<ObservedToolHandler>(
            std::make_shared<EmptyTools>(),
            [main = main, weak](const std::string& tool, std::stop_token) {
                main->post([weak, tool] {
                    if (auto controller = weak->lock())
                        controller->recordToolCall(tool);
                });
            });
        auto controller = MCPController::create(tools, keyring, store ? store : settings, true,
                                                std::move(services));
        *controllerRef = controller;
        return controller;
    }

    // The controller reads its settings from a file in `folder` that cannot
    // be read, as one cut short by a crash.
    void loseSettings(const std::filesystem::path& folder) {
        const auto path = folder / SettingsFile::fileName;
        std::ofstream(path) << "{\"mcp.enabled\": fal";
        store = std::make_shared<SettingsFile>(path);
    }

    // The phase the newest scripted listener reports, delivered on the main thread.
    void report(const MCPServerPhase& phase) {
        // A restart makes its listener once the old one has stopped.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        listeners.back()->report(phase);
        processEventsUntil([&] {
            auto controller = controllerRef->lock();
            return controller && controller->state() == phase;
        });
    }

    std::shared_ptr<QtMainExecutor> main = std::make_shared<QtMainExecutor>();
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    // The controller's settings in place of `settings`, when set.
    std::shared_ptr<SettingsStore> store;
    std::shared_ptr<MemoryKeyring> keyring = std::make_shared<MemoryKeyring>();
    std::vector<std::shared_ptr<ScriptedListener>> listeners;
    std::vector<std::string> hosts;
    std::uint16_t takenPort = 0;
    std::shared_ptr<std::weak_ptr<MCPController>> controllerRef =
        std::make_shared<std::weak_ptr<MCPController>>();
};

} // namespace vantorel::testing
