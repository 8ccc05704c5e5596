/*
 * Runs the MCP server from the main thread: settings and user actions change the switch or the
 * policy, start() builds a server and a listener from them, and the listener's phases come back
 * through listenerPhaseChanged(). Keyring jobs and listener callbacks hold a weak pointer to the
 * controller and post their results to the main executor, so they neither keep it alive nor touch
 * its fields from another thread. A start that needs a token may therefore run in two halves,
 * joined by tokenAnswered(). The generation number ties a posted phase or restart to the start or
 * stop it belongs to.
 */
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Support/SecureRandom.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelMCP/Network/LoopbackPortProbe.h>
#include <VantorelMCP/Setup/MCPServerDefaults.h>
#include <VantorelModel/MCP/LocalNetworkHosts.h>
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Platform/WorkerPool.h>

#include <algorithm>
#include <utility>

namespace vantorel {

MCPController::Services MCPController::Services::live(std::shared_ptr<MainExecutor> main) {
    // One set of workers goes both to the listener factory and into the Services, so end() can
    // join the threads that answer requests. The pool of one thread further down is what keeps
    // keyring calls in order, which regenerateToken() relies on.
    auto workers = std::make_shared<MCPRequestWorkers>();
    return Services{
        std::move(main),
        std::make_shared<SystemClock>(),
        networkListenerFactory(workers),
        [](std::uint16_t port) { return LoopbackPortProbe::canBind(port, false); },
        LocalNetworkHosts::current,
        std::make_shared<WorkerPool>(1),
        workers,
    };
}

std::shared_ptr<MCPController>
MCPController::create(std::shared_ptr<MCPToolHandler> tools, std::shared_ptr<SecretStore> keychain,
                      std::shared_ptr<SettingsStore> defaults, bool onboardingComplete,
                      Services services, const std::vector<std::string_view>& otherAccessKeys) {
    // The constructor is private, so make_shared cannot reach it. A shared pointer must own the
    // object, because the callbacks get their weak pointer from weak_from_this().
    return std::shared_ptr<MCPController>(new MCPController(std::move(tools), std::move(keychain),
                                                            std::move(defaults), onboardingComplete,
                                                            std::move(services), otherAccessKeys));
}

MCPController::MCPController(std::shared_ptr<MCPToolHandler> tools,
                             std::shared_ptr<SecretStore> keychain,
                             std::shared_ptr<SettingsStore> defaults, bool onboardingComplete,
                             Services services,
                             const std::vector<std::string_view>& otherAccessKeys)
    : m_tools(std::move(tools))
    , m_keychain(std::move(keychain))
    , m_defaults(std::move(defaults))
    , m_services(std::move(services)) {
    const std::optional<std::int64_t> port = m_defaults->integerValue(portKey);
    // The range is checked on the 64-bit value before it is narrowed. Otherwise a stored 70000
    // would turn into port 4464 (70000 - 65536) and look valid. A port out of range counts as none
    // and gives the default.
    m_policy.port = port && MCPAccessPolicy::validPorts.contains(*port)
                        ? static_cast<std::uint16_t>(*port)
                        : MCPServerDefaults::port;
    m_agentsPort = m_policy.port;
    // Whatever was written there, the user meant to choose: the strict side.
    const auto unreadable = m_defaults->unreadableSettings();
    const bool authUnreadable =
        std::find(unreadable.begin(), unreadable.end(), requireAuthKey) != unreadable.end();
    m_policy.authRequested = m_defaults->boolValue(requireAuthKey).value_or(authUnreadable);
    m_policy.listensOnNetwork = m_defaults->boolValue(listenOnNetworkKey).value_or(false);

    // A user who had switched the server off, or asked for a token, must
    // not find it listening because the file that said so could not be
    // read; nor may what was read beside such a value start it. A mistyped
    // crawler setting says nothing about who may reach the server, and
    // network access read as never stored keeps it on 127.0.0.1.
    const bool lost = m_defaults->lostStoredSettings();
    // A loss with no key named means the whole file, and that alone keeps the server off. With
    // named keys the loop decides: an unreadable "mcp.port" sets the flag, while an unreadable
    // "mcp.listenOnNetwork" goes to m_defaultedKeys for the note.
    m_offAfterSettingsLoss = lost && unreadable.empty();
    for (const std::string& key : unreadable) {
        const auto guards = [&](std::string_view accessKey) { return accessKey == key; };
        if (std::any_of(accessKeys.begin(), accessKeys.end(), guards) ||
            std::any_of(otherAccessKeys.begin(), otherAccessKeys.end(), guards))
            m_offAfterSettingsLoss = true;
        else
            m_defaultedKeys.push_back(key);
    }
    const std::optional<bool> enabled = m_defaults->boolValue(enabledKey);
    // The loss comes first, so it overrides even a stored "true" that was read beside the damaged
    // value.
    m_isEnabled =
        !m_offAfterSettingsLoss && MCPServerDefaults::isEnabled(enabled, onboardingComplete);
    // After a loss at once: the file that could not be read goes aside now,
    // as the notes say, and the next launch reads what this one decided.
    if (!enabled || lost) {
        SettingsStore::Entries entries{{enabledKey, m_isEnabled}};
        // Kept for the next launch too, when the file set aside is gone.
        if (authUnreadable)
            entries.emplace_back(requireAuthKey, true);
        m_defaults->write(entries);
    }
}

SettingsStore::Kinds MCPController::settingKinds() {
    return {{enabledKey, SettingsStore::Kind::boolean},
            {portKey, SettingsStore::Kind::integer},
            {requireAuthKey, SettingsStore::Kind::boolean},
            {listenOnNetworkKey, SettingsStore::Kind::boolean}};
}

MCPController::~MCPController() {
    // The last shared pointer is gone by now, so results still on their way find an expired weak
    // pointer and are dropped. After an explicit end() this call returns at once.
    end();
}

void MCPController::end() {
    if (m_ended)
        return;
    // Set before anything else, so start() refuses from here on. The order below matters too: the
    // listener ends before the server is released, and the workers are joined last, once no
    // listener held here can bring them new requests.
    m_ended = true;
    m_keyringStop.request_stop();
    m_startAwaitsToken = false;
    // Quietly: whoever observes the controller is going as well.
    if (m_listener)
        m_listener->end();
    m_listener.reset();
    m_server.reset();
    // Also the workers of listeners stopped earlier, which may still
    // finish a call.
    if (m_services.requestWorkers)
        m_services.requestWorkers->join();
}

// T is deduced from both the field and the value, so the two types must match exactly. This is why
// callers write std::optional<std::string>() in full: a bare std::nullopt would not compile.
template <typename T>
void MCPController::update(T& field, T value, Property property) {
    assignNotifying(field, std::move(value), changed, property);
}

MCPServerConfiguration MCPController::serverConfiguration() const {
    MCPServerConfiguration configuration;
    // A copy of the policy at this moment. A later change does not reach a running server by
    // itself, which is why setPolicy() restarts it.
    configuration.access = m_policy;
    configuration.path = "/mcp";
    configuration.allowedOrigins.clear();
    // The same 1 MiB (1024 × 1024 bytes) as the parser's limit in listenerLimits(). Change both
    // together, or the two layers disagree on which bodies are too large.
    configuration.maxBodyBytes = 1048576;
    configuration.maxConcurrentToolCalls = 4;
    configuration.maxLegacySessions = 16;
    configuration.serverName = "Vantorel";
    configuration.serverVersion = appVersion();
    configuration.instructions = MCPServerConfiguration::defaultInstructions();
    return configuration;
}

MCPListener::Limits MCPController::listenerLimits() {
    MCPListener::Limits limits;
    limits.maxConnections = 32;
    limits.idleTimeout = std::chrono::duration<double>(60.0);
    limits.parser.maxHeaderBytes = 16384;
    limits.parser.maxBodyBytes = 1048576;
    return limits;
}

namespace {

// "the setting "a"", "the settings "a", "b" and "c"".
std::string namedSettings(const std::vector<std::string>& keys) {
    std::vector<std::string> quoted;
    for (const std::string& key : keys)
        quoted.push_back("\"" + key + "\"");
    // Needs at least one key, since back() on an empty vector is undefined; settingsLostNote()
    // checks for that before each call. The last key is set apart for the "and": of three keys,
    // two stay in the list joined by commas.
    const std::string last = quoted.back();
    quoted.pop_back();
    return quoted.empty() ? "the setting " + last
                          : "the settings " + joinedText(quoted, ", ") + " and " + last;
}

} // namespace

std::optional<std::string> MCPController::settingsLostNote() const {
    // Turning the server on clears this flag, so from then on the note speaks of the keys in
    // m_defaultedKeys, or there is none.
    if (!m_offAfterSettingsLoss) {
        if (m_defaultedKeys.empty())
            return std::nullopt;
        return "Vantorel could not read " + namedSettings(m_defaultedKeys) +
               " in its settings file and set the file aside, so " +
               (m_defaultedKeys.size() == 1 ? "that setting is back to its default."
                                            : "those settings are back to their defaults.");
    }
    const auto unreadable = m_defaults->unreadableSettings();
    if (unreadable.empty())
        return std::string(settingsLostText);
    return "Vantorel could not read " + namedSettings(unreadable) +
           " in its settings file and set the file aside, so the MCP server stays off until you "
           "turn it on.";
}

std::optional<std::string> MCPController::mainWindowSettingsLostNote() const {
    if (!m_offAfterSettingsLoss || m_settingsOpened)
        return std::nullopt;
    return settingsLostNote();
}

void MCPController::settingsOpened() {
    // Nothing sets this back, so the main window's note stays away for the rest of this launch.
    update(m_settingsOpened, true, Property::settingsLostNote);
}

void MCPController::setEnabled(bool enabled) {
    // Handed to the store before any observer hears of the change or the server starts or stops.
    m_defaults->setBool(enabledKey, enabled);
    update(m_isEnabled, enabled, Property::isEnabled);
    if (enabled) {
        // The user's own choice from now on.
        update(m_offAfterSettingsLoss, false, Property::settingsLostNote);
        start();
    } else {
        stop();
    }
}

void MCPController::start() {
    // A taken port clears m_listener, so start() can try again after one. A listener that reported
    // Failed stays in place, and a new start then needs stop() or restart() first.
    if (m_listener || m_ended)
        return;
    update(m_suggestedPort, std::optional<std::uint16_t>(), Property::suggestedPort);

    std::optional<MCPAccessToken> token;
    if (m_policy.requiresToken()) {
        // The cached token is enough for later starts, so the keyring is asked only while none has
        // been read, created or regenerated in this launch.
        if (!m_token) {
            // Goes on in tokenAnswered(), unless a stop comes first.
            m_startAwaitsToken = true;
            update(m_state, MCPServerPhase{MCPServerPhase::WaitingForKeyring{}}, Property::state);
            askKeyringForToken();
            return;
        }
        token = m_token;
    } else {
        // On loopback without the requirement the server takes requests
        // without a token, and the keyring is not touched.
        update(m_tokenError, std::optional<std::string>(), Property::tokenError);
    }
    // This start needs nothing more of the keyring, whatever it answers later.
    m_startAwaitsToken = false;

    // The server gets its own copy of the token here. A token regenerated while it runs reaches it
    // through updateToken().
    update(m_server, std::make_shared<MCPServer>(serverConfiguration(), token, m_tools),
           Property::server);
    update(m_generation, m_generation + 1, Property::generation);
    // Copied for the callback, because m_generation may have moved on by the time a posted phase
    // runs on the main thread.
    const std::int64_t generation = m_generation;
    std::weak_ptr<MCPController> weak = weak_from_this();
    auto listener = m_services.makeListener(
        m_server, m_policy.port, m_policy.bindScope(), listenerLimits(),
        [weak, main = m_services.main, generation](const MCPServerPhase& phase) {
            main->post([weak, phase, generation] {
                if (auto self = weak.lock())
                    self->listenerPhaseChanged(phase, generation);
            });
        });
    update(m_listener, std::move(listener), Property::listener);
    // Started after it is stored, so a start() called from here on finds m_listener set and does
    // nothing.
    m_listener->start();
}

void MCPController::stop() {
    m_startAwaitsToken = false;
    // Counted up before the listener stops, so a phase it reports while stopping is already out of
    // date and cannot replace the Stopped set below. The switch m_isEnabled is left alone, which
    // lets restart() use this method.
    update(m_generation, m_generation + 1, Property::generation);
    if (m_listener)
        m_listener->stop();
    update(m_listener, std::shared_ptr<MCPListenerControl>(), Property::listener);
    update(m_server, std::shared_ptr<MCPServer>(), Property::server);
    update(m_state, MCPServerPhase{MCPServerPhase::Stopped{}}, Property::state);
    update(m_suggestedPort, std::optional<std::uint16_t>(), Property::suggestedPort);
}

void MCPController::restart() {
    std::shared_ptr<MCPListenerControl> old = m_listener;
    // Taken out of the field first, so stop() below finds no listener and does not stop this one
    // without a completion. The call on old further down passes the completion that starts the
    // next listener.
    update(m_listener, std::shared_ptr<MCPListenerControl>(), Property::listener);
    stop();
    if (!m_isEnabled)
        return;
    if (!old) {
        start();
        return;
    }
    // The new listener binds the port only after the old one has let go of it.
    const std::int64_t generation = m_generation;
    old->stop([weak = weak_from_this(), main = m_services.main, generation] {
        main->post([weak, generation] {
            auto self = weak.lock();
            if (!self || self->m_generation != generation || !self->m_isEnabled)
                return;
            self->start();
        });
    });
}

void MCPController::listenerPhaseChanged(const MCPServerPhase& phase, std::int64_t generation) {
    if (generation != m_generation)
        return;
    // The port has no Property of its own. It is set before the state is published, so an observer
    // of the state already reads the new one.
    if (const auto* listening = std::get_if<MCPServerPhase::Listening>(&phase.value))
        m_agentsPort = listening->port;
    update(m_state, phase, Property::state);
    // The clean-up below is written out instead of calling stop(), which would replace the
    // PortInUse just published with Stopped and clear the suggestion.
    const auto* inUse = std::get_if<MCPServerPhase::PortInUse>(&phase.value);
    if (!inUse)
        return;
    // The server stays switched on; the next policy change (to the
    // suggested port, say) starts it again.
    update(m_generation, m_generation + 1, Property::generation);
    if (m_listener)
        m_listener->stop();
    update(m_listener, std::shared_ptr<MCPListenerControl>(), Property::listener);
    update(m_server, std::shared_ptr<MCPServer>(), Property::server);
    // The search comes last, after the listener was told to stop, and tries ports through the
    // probe in Services. The result is only offered: m_policy.port keeps the taken port until a
    // policy with another one is set.
    update(m_suggestedPort, LoopbackPortProbe::firstFreePort(inUse->port, m_services.canBindPort),
           Property::suggestedPort);
}

void MCPController::writePolicy() {
    m_defaults->write({{portKey, std::int64_t{m_policy.port}},
                       {requireAuthKey, m_policy.authRequested},
                       {listenOnNetworkKey, m_policy.listensOnNetwork}});
}

void MCPController::setPolicy(const MCPAccessPolicy& policy) {
    // An unchanged policy writes nothing and restarts nothing, so confirming the same settings
    // does not cut open connections.
    if (policy == m_policy)
        return;
    // The field changes before restart(), because start() reads the port, the scope and the token
    // requirement from m_policy.
    update(m_policy, policy, Property::policy);
    writePolicy();
    // An error about the token has no meaning once none is needed. start() clears it as well, but
    // is not reached while the server is switched off.
    if (!policy.requiresToken())
        update(m_tokenError, std::optional<std::string>(), Property::tokenError);
    restart();
}

void MCPController::setRequireAuth(bool required) {
    if (!required && m_policy.listensOnNetwork)
        return;
    MCPAccessPolicy policy = m_policy;
    policy.authRequested = required;
    setPolicy(policy);
}

std::optional<std::string> MCPController::applyPortText(std::string_view text) {
    const std::optional<std::uint16_t> port = MCPAccessPolicy::parsePort(text);
    if (!port)
        return std::string(invalidPortText);
    if (*port != m_policy.port) {
        MCPAccessPolicy policy = m_policy;
        policy.port = *port;
        setPolicy(policy);
    }
    return std::nullopt;
}

void MCPController::loadOrCreateToken(TokenCompletion completion) {
    if (m_token) {
        completion(m_token);
        return;
    }
    // Added before asking: if a question is already open, askKeyringForToken() returns at once and
    // this caller is served by that answer.
    m_tokenWaiters.push_back(std::move(completion));
    askKeyringForToken();
}

void MCPController::askKeyringForToken() {
    if (m_askingKeyring)
        return;
    // Stays set until tokenAnswered() runs, so a waiting start and waiting callers share one
    // question.
    m_askingKeyring = true;
    // The job owns a reference to the secret store and does not use the controller itself, so it
    // can finish after the controller is gone.
    m_services.keyring->run([weak = weak_from_this(), keychain = m_keychain, main = m_services.main,
                             stop = m_keyringStop.get_token()] {
        const TokenAnswer answer = readOrCreateToken(*keychain, stop);
        main->post([weak, answer] {
            if (auto self = weak.lock())
                self->tokenAnswered(answer);
        });
    });
}

MCPController::TokenAnswer MCPController::readOrCreateToken(SecretStore& keychain,
                                                            std::stop_token stop) {
    std::optional<std::string> stored;
    try {
        stored = keychain.read(SecretStore::Account::mcpAccessToken, stop);
    } catch (const std::exception&) {
        // Ends here without creating a token. The keyring may merely be locked, and writing a new
        // token would replace the one the user's agents already hold.
        return {std::nullopt, true};
    }
    std::optional<MCPAccessToken> token =
        stored ? MCPAccessToken::fromRawValue(*stored) : std::nullopt;
    if (token)
        return {token, false};
    // No item, or one that is not a token of ours: a new one replaces it.
    try {
        token = MCPAccessToken::generate();
    } catch (const SecureRandomError&) {
        // Without random bytes there is no token, never a weaker one.
        return {std::nullopt, false};
    }
    try {
        keychain.write(token->rawValue(), SecretStore::Account::mcpAccessToken, stop);
    } catch (const std::exception&) {
        // A token that could not be stored is not handed out. It would be lost at the next launch,
        // and agents set up with it would then be refused.
        return {std::nullopt, true};
    }
    return {token, false};
}

void MCPController::tokenAnswered(const TokenAnswer& answer) {
    m_askingKeyring = false;
    // There are three outcomes: a token, a failed keyring, or neither when no random bytes were
    // available. The last leaves m_tokenError as it was.
    if (answer.token) {
        update(m_token, answer.token, Property::token);
        update(m_tokenError, std::optional<std::string>(), Property::tokenError);
    } else if (answer.keyringFailed) {
        update(m_tokenError, std::optional<std::string>(tokenUnavailableText),
               Property::tokenError);
    }
    // Taken first: a waiter may ask again, which is a new question.
    std::vector<TokenCompletion> waiters = std::exchange(m_tokenWaiters, {});
    if (m_startAwaitsToken) {
        m_startAwaitsToken = false;
        // Looks at m_token, not at the answer: a token regenerated and stored before this answer
        // serves the start too, even when the read failed.
        if (m_token) {
            // No longer the keyring: the listener reports from here on.
            update(m_state, MCPServerPhase{MCPServerPhase::Starting{}}, Property::state);
            start();
        } else {
            // After a keyring failure the message is the one set above. Without random bytes it is
            // noTokenText, unless an earlier error still stands.
            update(m_state,
                   MCPServerPhase{MCPServerPhase::Failed{m_tokenError.value_or(noTokenText)}},
                   Property::state);
        }
    }
    // Called after the start above, so a waiter that reads state() sees its outcome. Each gets the
    // cached token, which may be empty.
    for (const TokenCompletion& waiter : waiters)
        waiter(m_token);
}

void MCPController::regenerateToken() {
    std::optional<MCPAccessToken> token;
    try {
        // Generating changes nothing yet. The keyring thread writes the token first, and
        // tokenRegenerated() puts it to use only if that worked, so a running server never has a
        // token the keyring refused.
        token = MCPAccessToken::generate();
    } catch (const SecureRandomError&) {
        update(m_tokenError, std::optional<std::string>(regenerateFailedText),
               Property::tokenError);
        return;
    }
    // After any read before it on the one keyring thread, so the newer
    // token is the one that stays.
    m_services.keyring->run([weak = weak_from_this(), keychain = m_keychain, main = m_services.main,
                             stop = m_keyringStop.get_token(), token = *token] {
        bool stored = true;
        try {
            keychain->write(token.rawValue(), SecretStore::Account::mcpAccessToken, stop);
        } catch (const std::exception&) {
            stored = false;
        }
        main->post([weak, token, stored] {
            if (auto self = weak.lock())
                self->tokenRegenerated(token, stored);
        });
    });
}

void MCPController::tokenRegenerated(const MCPAccessToken& token, bool stored) {
    if (!stored) {
        update(m_tokenError, std::optional<std::string>(regenerateFailedText),
               Property::tokenError);
        return;
    }
    // The cache is replaced even while no server runs, so the next start() uses the new token
    // without asking the keyring.
    update(m_token, std::optional<MCPAccessToken>(token), Property::token);
    // The listener goes on; the server ends the open sessions.
    if (m_server)
        m_server->updateToken(m_token);
}

void MCPController::recordToolCall(const std::string& tool) {
    // Set before the count, so an observer of the new count already reads the tool that belongs to
    // it.
    update(m_lastActivity, std::optional<Activity>(Activity{tool, m_services.clock->now()}),
           Property::lastActivity);
    update(m_toolCallCount, m_toolCallCount + 1, Property::toolCallCount);
}

MCPConnectionStatus MCPController::connectionStatus(std::int64_t sinceToolCallCount) const {
    return MCPConnectionStatus::make(
        m_state, m_tokenError, MCPAccessPolicy::endpointURL(m_policy.port), sinceToolCallCount,
        m_toolCallCount,
        m_lastActivity ? std::optional<std::string>(m_lastActivity->tool) : std::nullopt,
        m_suggestedPort);
}

std::string MCPController::statusText() const {
    // Every branch has to return std::string, hence the wrapped literals. A phase type without a
    // branch here does not compile, so a new one cannot be left without a text.
    return std::visit(
        Overloaded{
            [&](const MCPServerPhase::Listening& listening) {
                // The current policy decides, not the scope the listener started with.
                return m_policy.listensOnNetwork
                           ? "Running on all networks, port " + Text::integerText(listening.port)
                           : "Running on 127.0.0.1:" + Text::integerText(listening.port);
            },
            [](const MCPServerPhase::PortInUse& inUse) {
                return "Port " + Text::integerText(inUse.port) + " is in use";
            },
            [](const MCPServerPhase::Failed& failed) { return failed.message; },
            [](const MCPServerPhase::Stopped&) { return std::string("Off"); },
            [](const MCPServerPhase::Starting&) { return std::string("Starting\u2026"); },
            [](const MCPServerPhase::WaitingForKeyring&) {
                return std::string("Waiting for the keyring\u2026");
            },
        },
        m_state.value);
}

std::vector<std::string> MCPController::networkEndpoints() const {
    std::vector<std::string> endpoints;
    // The host list is asked for on each call, so a changed network shows up at the next one. The
    // port comes from the policy, which need not be the port the server listens on now.
    for (const std::string& host : m_services.localNetworkHosts())
        endpoints.push_back(MCPAccessPolicy::endpointURL(host, m_policy.port));
    return endpoints;
}

std::string MCPController::endpointURL(Target target) const {
    if (target == Target::otherDevice) {
        // The first entry is the ".local" name when the host name gave one, else the first
        // address. With no entry at all, even another device gets the URL for this computer.
        if (const auto endpoints = networkEndpoints(); !endpoints.empty())
            return endpoints.front();
    }
    return MCPAccessPolicy::endpointURL(m_policy.port);
}

std::vector<std::string> MCPController::localNetworkHosts() {
    // A static method has no m_services, so this asks the system directly and ignores a host list
    // supplied through Services.
    return LocalNetworkHosts::current();
}

} // namespace vantorel
