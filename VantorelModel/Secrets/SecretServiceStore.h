#pragma once

// The SecretStore on the desktop's Secret Service (gnome-keyring, KWallet,
// KeePassXC …) through libsecret: one item per account, with the
// attributes "service" (the application identifier) and "account", in the
// default collection, labelled for the user ("Vantorel MCP access token").
// There is no fallback: when no Secret Service answers, every call throws,
// and nothing is ever written anywhere else.
//
// Calls block until the service answers, including while it asks the user
// to unlock a locked keyring; any thread may call. A stop request cancels
// the library's call, which also dismisses a question the keyring is
// asking the user.

#include <VantorelModel/Secrets/SecretStore.h>

#include <string>

namespace vantorel {

class SecretServiceStore final : public SecretStore {
public:
    explicit SecretServiceStore(std::string service);

    const std::string& service() const { return m_service; }

    // What the user sees of the item in a keyring manager.
    static std::string label(Account account);

private:
    std::optional<Bytes> readItem(Account account, std::stop_token stop) override;
    void writeItem(const Bytes& data, Account account, std::stop_token stop) override;
    void removeItem(Account account, std::stop_token stop) override;

    std::string m_service;
};

} // namespace vantorel
