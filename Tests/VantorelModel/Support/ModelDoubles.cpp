#include <Tests/VantorelModel/Support/ModelDoubles.h>
#include <VantorelModel/Secrets/SecretStoreFailure.h>

namespace vantorel::testing {

std::optional<Bytes> MemorySecretStore::readData(Account account) {
    ++reads;
    if (failReads)
        throw SecretStoreFailure(2, "The keyring is locked");
    const auto found = items.find(account);
    return found == items.end() ? std::nullopt : std::optional(found->second);
}

void MemorySecretStore::writeData(const Bytes& data, Account account) {
    ++writes;
    if (failWrites)
        throw SecretStoreFailure(2, "The keyring is locked");
    items.insert_or_assign(account, data);
}

void MemorySecretStore::remove(Account account) {
    items.erase(account);
}

void PreparedFileSaver::chooseSaveLocation(const std::string& suggestedName, ContentType type,
                                           Completion completion) {
    requests.push_back({suggestedName, type});
    completion(answer);
}

MCPListenerFactory FakeListenerFactory::factory() {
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
