#pragma once

// The application's secrets, each an item addressed by the application's
// service name and an account from a closed set. Reading an item that does
// not exist gives nothing and is no error; writing creates or replaces;
// deleting an item that is not there succeeds. Every other failure throws
// SecretStoreFailure.
//
// Calls block (a locked keyring may ask the user to unlock it) and keep no
// state of their own; in this system the MCP controller calls them on the
// main thread. Implementations: the Secret Service (SecretServiceStore) and,
// in tests, memory.

#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>

namespace vantorel {

class SecretStore {
public:
    // The items the store may address; never free text from outside.
    enum class Account { mcpAccessToken };

    virtual ~SecretStore() = default;

    virtual std::optional<Bytes> readData(Account account) = 0;
    virtual void writeData(const Bytes& data, Account account) = 0;
    virtual void remove(Account account) = 0;

    // The item's bytes as UTF-8 text, invalid sequences replaced with
    // U+FFFD, so the decoding itself never fails.
    std::optional<std::string> read(Account account);
    // Stores the text's bytes.
    void write(const std::string& text, Account account);
};

template <>
struct EnumTable<SecretStore::Account> {
    static constexpr std::array entries{
        EnumEntry{SecretStore::Account::mcpAccessToken, "mcp-access-token"},
    };
};

} // namespace vantorel
