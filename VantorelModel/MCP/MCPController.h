#pragma once

// The application's one owner of the MCP server. It keeps the server's
// four settings ("mcp.enabled", "mcp.port", "mcp.requireAuth",
// "mcp.listenOnNetwork"), keeps the access token in the keyring, starts,
// stops and restarts the server with a new listener each time, turns the
// listener's phases into its published `state`, proposes a free port near a
// taken one, counts tool calls and gives the screens their status texts and
// endpoint addresses.
//
// Main thread only, for the life of the process; the screens observe it
// through `changed`. Listener phases and restart completions arrive on the
// listener's thread and are moved to the main thread through the
// MainExecutor; every start, stop and port conflict counts up `generation`,
// and a phase of an older generation is ignored there, so a late report of
// a replaced listener never overwrites the state of the current one.
//
// The keyring is never asked on the main thread: a keyring that must be
// unlocked keeps its caller waiting until the user answers. Its calls run
// one at a time on the `keyring` executor and report back through the
// MainExecutor. Meanwhile a start that needs the token shows the phase
// WaitingForKeyring and goes on when the token arrives, unless a stop or
// a changed policy came first; callers that asked for the token hear when
// it is there. Ending or destroying the controller (the application
// quits) cancels a keyring call still waiting.
//
// Settings that could not be read and guard access (a settings file that
// had to be set aside, or a value of another kind under "mcp.enabled",
// "mcp.port", "mcp.requireAuth" or the onboarding state that decides
// whether the server starts) keep the server off, with a note for the
// screens naming what was lost, until the user turns it on; the main
// window tells it too until the user opens Settings. A token requirement
// written in a form we cannot read counts as asked for. Any other key of
// another kind reads as never stored: the server goes as the other keys
// say, and a note names the key.

#include <VantorelCore/Support/Clock.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/Support/MainExecutor.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelMCP/Access/MCPAccessPolicy.h>
#include <VantorelMCP/Access/MCPAccessToken.h>
#include <VantorelMCP/Server/MCPServer.h>
#include <VantorelMCP/Server/MCPServerConfiguration.h>
#include <VantorelMCP/Setup/MCPConnectionStatus.h>
#include <VantorelMCP/Setup/MCPServerPhase.h>
#include <VantorelMCP/Tools/MCPToolHandler.h>
#include <VantorelModel/MCP/MCPListenerControl.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Platform/BackgroundExecutor.h>
#include <VantorelModel/Secrets/SecretStore.h>
#include <VantorelModel/Settings/SettingsStore.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class MCPController : public std::enable_shared_from_this<MCPController> {
public:
    // Where the agent to connect runs, on the set-up screen.
    enum class Target { thisMac, otherDevice };

    // The last tool call: its tool and when it was recorded.
    struct Activity {
        std::string tool;
        Date date;
        bool operator==(const Activity&) const = default;
    };

    enum class Property {
        state,
        lastActivity,
        toolCallCount,
        tokenError,
        isEnabled,
        policy,
        suggestedPort,
        token,
        server,
        listener,
        generation,
        // Also when the main window's note goes.
        settingsLostNote,
    };

    // The platform the controller works on.
    struct Services {
        std::shared_ptr<MainExecutor> main;
        std::shared_ptr<const Clock> clock;
        MCPListenerFactory makeListener;
        // Whether a port can be bound on 127.0.0.1 now, without address reuse.
        std::function<bool(std::uint16_t)> canBindPort;
        // The host names and addresses other devices reach this computer under.
        std::function<std::vector<std::string>()> localNetworkHosts;
        // Where the keyring is asked, one call at a time, never on the main thread.
        std::shared_ptr<BackgroundExecutor> keyring;
        // Where the listeners answer requests, joined by end(); none for
        // listeners that answer nothing on threads of their own.
        std::shared_ptr<MCPRequestWorkers> requestWorkers;

        // The real listener with its request workers, port probe, clock,
        // host list and a keyring thread of its own.
        static Services live(std::shared_ptr<MainExecutor> main);
    };

    static constexpr const char* enabledKey = "mcp.enabled";
    static constexpr const char* portKey = "mcp.port";
    static constexpr const char* requireAuthKey = "mcp.requireAuth";
    static constexpr const char* listenOnNetworkKey = "mcp.listenOnNetwork";

    static constexpr const char* tokenUnavailableText =
        "Vantorel could not read or store its MCP token in the keyring. Unlock the login keyring, "
        "or allow access when the system asks, then try again.";
    static constexpr const char* noTokenText = "No MCP token.";
    static constexpr const char* regenerateFailedText =
        "Vantorel could not store the new token in the keyring.";
    static constexpr const char* invalidPortText = "Enter a port from 1024 to 65535.";
    static constexpr const char* settingsLostText =
        "Vantorel could not read its settings file and set it aside, so the MCP server stays off "
        "until you turn it on.";

    // The four keys and the kind of value each holds.
    static SettingsStore::Kinds settingKinds();
    // The keys of its own whose loss keeps the server off: whether it
    // starts, where, and whether it asks for the token.
    static constexpr std::array<std::string_view, 3> accessKeys{enabledKey, portKey,
                                                                requireAuthKey};

    // With the token, or with nothing when the keyring failed.
    using TokenCompletion = std::function<void(const std::optional<MCPAccessToken>&)>;

    // Reads the settings; stores "mcp.enabled" when it had to derive it (on
    // exactly while onboarding is not complete) and off when settings that
    // guard access were lost, with the token requirement when its value was
    // the one lost. `otherAccessKeys` are the keys of others that decide
    // whether the server starts (the onboarding state's), lost as its own
    // are. Starts nothing.
    static std::shared_ptr<MCPController>
    create(std::shared_ptr<MCPToolHandler> tools, std::shared_ptr<SecretStore> keychain,
           std::shared_ptr<SettingsStore> defaults, bool onboardingComplete, Services services,
           const std::vector<std::string_view>& otherAccessKeys = {});
    ~MCPController();
    MCPController(const MCPController&) = delete;
    MCPController& operator=(const MCPController&) = delete;

    const MCPServerPhase& state() const { return m_state; }
    const std::optional<Activity>& lastActivity() const { return m_lastActivity; }
    std::int64_t toolCallCount() const { return m_toolCallCount; }
    const std::optional<std::string>& tokenError() const { return m_tokenError; }
    bool isEnabled() const { return m_isEnabled; }
    const MCPAccessPolicy& policy() const { return m_policy; }
    std::optional<std::uint16_t> suggestedPort() const { return m_suggestedPort; }
    // The port the user's agents are set up for, as far as this launch
    // knows: the one the server last listened on, else the stored one it
    // started with. A port typed since that another app holds is not it.
    std::uint16_t agentsPort() const { return m_agentsPort; }
    const std::optional<MCPAccessToken>& token() const { return m_token; }
    const std::shared_ptr<MCPServer>& server() const { return m_server; }
    bool hasListener() const { return m_listener != nullptr; }
    std::int64_t generation() const { return m_generation; }
    // Why the server is off, while settings that guard access were found
    // unreadable at this launch and the user has not turned the server on
    // since: settingsLostText for the whole file, else a note naming every
    // key lost. Otherwise, for this launch, a note naming the other keys
    // that read as never stored, when there are any.
    std::optional<std::string> settingsLostNote() const;
    // The note on why the server is off, for the main window, until the
    // user turns the server on or opens Settings.
    std::optional<std::string> mainWindowSettingsLostNote() const;
    // Settings opened, where the note stays: the main window's goes.
    void settingsOpened();

    // Stores "mcp.enabled" (also an unchanged value), then starts or stops.
    void setEnabled(bool enabled);
    // Does nothing while a listener exists, or after end(). Without the
    // token it needs, waits for the keyring first (state WaitingForKeyring).
    void start();
    // The application's end, once, also when the controller goes: a keyring
    // question still open is cancelled, the listener ends (the calls in
    // flight cancelled and answered, no new request served) and every
    // request worker has finished before this returns, so no tool call
    // outlives what it uses. Nothing is published; nothing starts again.
    void end();
    void stop();
    // Stops, and when enabled starts again once the old listener has let
    // go of its port.
    void restart();
    // A changed policy is stored (its three keys together) and the server restarts.
    void setPolicy(const MCPAccessPolicy& policy);
    // Off is ignored while the server listens on the network, which always
    // asks for the token.
    void setRequireAuth(bool required);
    // Nothing when the text is a port from 1024 to 65535 (then applied),
    // else invalidPortText.
    std::optional<std::string> applyPortText(std::string_view text);
    // The cached token, else the keyring's, else a new one written there;
    // nothing (with tokenError set) when the keyring failed. With a cached
    // token `completion` runs at once; otherwise the keyring is asked (once
    // for every caller waiting meanwhile) and it runs on the main thread
    // when the keyring has answered, unless the controller is gone.
    void loadOrCreateToken(TokenCompletion completion);
    // A new token in the keyring and then in the running server (whose
    // sessions end); on a keyring failure the old token stays everywhere.
    void regenerateToken();
    void recordToolCall(const std::string& tool);
    // A phase the listener of `generation` reported.
    void listenerPhaseChanged(const MCPServerPhase& phase, std::int64_t generation);

    MCPConnectionStatus connectionStatus(std::int64_t sinceToolCallCount) const;
    std::string statusText() const;
    bool requiresToken() const { return m_policy.requiresToken(); }
    std::vector<std::string> networkEndpoints() const;
    std::string endpointURL(Target target) const;
    static std::vector<std::string> localNetworkHosts();

    // What every start builds.
    MCPServerConfiguration serverConfiguration() const;
    static MCPListener::Limits listenerLimits();

    Signal<Property> changed;

private:
    MCPController(std::shared_ptr<MCPToolHandler> tools, std::shared_ptr<SecretStore> keychain,
                  std::shared_ptr<SettingsStore> defaults, bool onboardingComplete,
                  Services services, const std::vector<std::string_view>& otherAccessKeys);

    // What one keyring job gave: the token, or whether the keyring failed.
    struct TokenAnswer {
        std::optional<MCPAccessToken> token;
        bool keyringFailed = false;
    };

    template <typename T>
    void update(T& field, T value, Property property);
    void writePolicy();
    // Asks the keyring for the token unless a question is open already.
    void askKeyringForToken();
    // On a keyring thread: the stored token, else a new one written there.
    static TokenAnswer readOrCreateToken(SecretStore& keychain, std::stop_token stop);
    void tokenAnswered(const TokenAnswer& answer);
    void tokenRegenerated(const MCPAccessToken& token, bool stored);

    const std::shared_ptr<MCPToolHandler> m_tools;
    const std::shared_ptr<SecretStore> m_keychain;
    const std::shared_ptr<SettingsStore> m_defaults;
    const Services m_services;

    MCPServerPhase m_state{MCPServerPhase::Stopped{}};
    std::optional<Activity> m_lastActivity;
    std::int64_t m_toolCallCount = 0;
    std::optional<std::string> m_tokenError;
    bool m_isEnabled = false;
    MCPAccessPolicy m_policy;
    std::optional<std::uint16_t> m_suggestedPort;
    std::uint16_t m_agentsPort = 0;
    std::optional<MCPAccessToken> m_token;
    std::shared_ptr<MCPServer> m_server;
    std::shared_ptr<MCPListenerControl> m_listener;
    std::int64_t m_generation = 0;
    bool m_offAfterSettingsLoss = false;
    bool m_settingsOpened = false;
    // The keys lost that guard nothing, in the store's order.
    std::vector<std::string> m_defaultedKeys;

    // A token read is with the keyring; those waiting for its answer.
    bool m_askingKeyring = false;
    bool m_startAwaitsToken = false;
    std::vector<TokenCompletion> m_tokenWaiters;
    // Requested when the controller goes, so a keyring question nobody
    // answered does not hold up the quit.
    std::stop_source m_keyringStop;
    bool m_ended = false;
};

template <>
struct EnumTable<MCPController::Target> {
    using Target = MCPController::Target;
    static constexpr std::array entries{
        EnumEntry{Target::thisMac, "This computer"},
        EnumEntry{Target::otherDevice, "Another Device"},
    };
};

} // namespace vantorel
