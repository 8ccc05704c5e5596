/*
 * Scripts the answers that the model would get from a keyring, a file dialog and a listener. Each
 * keyring call first passes one gate, answerWhenReleased(), and only then counts itself, fails or
 * touches the items. One condition variable serves both directions: the test waits on it for calls
 * to begin, and held calls wait on it for the release.
 */
#include <Tests/VantorelModel/Support/ModelDoubles.h>
#include <VantorelModel/Secrets/SecretStoreFailure.h>

#include <chrono>

namespace vantorel::testing {

namespace {

constexpr auto patience = std::chrono::seconds(30);

} // namespace

void MemorySecretStore::hold() {
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void MemorySecretStore::release() {
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_changed.notify_all();
}

// Calls are counted over the store's whole life and never uncounted: after one finished call,
// waiting for the next needs a count of 2.
bool MemorySecretStore::waitUntilBegun(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, patience, [&] { return m_begun >= count; });
}

std::size_t MemorySecretStore::cancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

// The wait gives the value of its condition, so a stop already requested cancels nothing when the
// store is not held.
void MemorySecretStore::answerWhenReleased(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    ++m_begun;
    m_changed.notify_all();
    // A stop wakes the wait by itself.
    if (!m_changed.wait(lock, stop, [&] { return !m_held; })) {
        ++m_cancelled;
        // The words of GLib's cancelled call.
        throw SecretStoreFailure(19, "Operation was cancelled");
    }
}

std::optional<Bytes> MemorySecretStore::readItem(Account account, std::stop_token stop) {
    answerWhenReleased(stop);
    ++reads;
    if (failReads)
        throw SecretStoreFailure(2, "The keyring is locked");
    const auto found = items.find(account);
    return found == items.end() ? std::nullopt : std::optional(found->second);
}

void MemorySecretStore::writeItem(const Bytes& data, Account account, std::stop_token stop) {
    answerWhenReleased(stop);
    ++writes;
    if (failWrites)
        throw SecretStoreFailure(2, "The keyring is locked");
    items.insert_or_assign(account, data);
}

// failWrites does not apply here, and removing an absent account does nothing.
void MemorySecretStore::removeItem(Account account, std::stop_token stop) {
    answerWhenReleased(stop);
    items.erase(account);
}

void PreparedFileSaver::chooseSaveLocation(const std::filesystem::path& folder,
                                           const std::string& suggestedName, ContentType type,
                                           Completion completion) {
    // Recorded first, as the completion runs before this call returns.
    requests.push_back({folder, suggestedName, type});
    completion(answer);
}

MCPListenerFactory FakeListenerFactory::factory() {
    // The lambda keeps a plain pointer to the factory, which must outlive it.
    return [this](std::shared_ptr<MCPServer> server, std::uint16_t port,
                  MCPAccessPolicy::BindScope scope, MCPListener::Limits limits,
                  MCPListener::PhaseHandler onPhase) -> std::shared_ptr<MCPListenerControl> {
        auto listener = std::make_shared<FakeListener>();
        listener->server = std::move(server);
        listener->port = port;
        listener->scope = scope;
        listener->limits = limits;
        listener->onPhase = std::move(onPhase);
        made.push_back(listener);
        return listener;
    };
}

} // namespace vantorel::testing
