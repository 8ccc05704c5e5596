#pragma once

// The application's secrets, each an item addressed by the application's
// service name and an account from a closed set. Reading an item that does
// not exist gives nothing and is no error; writing creates or replaces;
// deleting an item that is not there succeeds. Every other failure throws
// SecretStoreFailure.
//
// Calls block (a locked keyring may ask the user to unlock it, for as long
// as the user takes) and keep no state of their own, so they never run on
// the main thread: the MCP controller calls them on a worker of its own.
// A stop request on `stop` ends a call that is still waiting, which then
// throws SecretStoreFailure; that is how a quitting application lets go of
// a keyring question nobody answered. Implementations: the Secret Service
// (SecretServiceStore) and, in tests, memory.

#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <stop_token>
#include <string>

namespace vantorel {

class SecretStore {
public:
    // The items the store may address; never free text from outside.
    enum class Account { mcpAccessToken };

    virtual ~SecretStore() = default;

    std::optional<Bytes> readData(Account account, std::stop_token stop = {}) {
        return readItem(account, std::move(stop));
    }
    void writeData(const Bytes& data, Account account, std::stop_token stop = {}) {
        writeItem(data, account, std::move(stop));
    }
    void remove(Account account, std::stop_token stop = {}) {
        removeItem(account, std::move(stop));
    }

    // The item's bytes as UTF-8 text, invalid sequences replaced with
    // U+FFFD, so the decoding itself never fails.
    std::optional<std::string> read(Account account, std::stop_token stop = {});
    // Stores the text's bytes.
    void write(const std::string& text, Account account, std::stop_token stop = {});

private:
    virtual std::optional<Bytes> readItem(Account account, std::stop_token stop) = 0;
    virtual void writeItem(const Bytes& data, Account account, std::stop_token stop) = 0;
    virtual void removeItem(Account account, std::stop_token stop) = 0;
};

template <>
struct EnumTable<SecretStore::Account> {
    static constexpr std::array entries{
        EnumEntry{SecretStore::Account::mcpAccessToken, "mcp-access-token"},
    };
};

} // namespace vantorel
