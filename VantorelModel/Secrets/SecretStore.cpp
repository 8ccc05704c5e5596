#include <VantorelCore/Text/UTF8.h>
#include <VantorelModel/Secrets/SecretStore.h>

namespace vantorel {

std::optional<std::string> SecretStore::read(Account account) {
    if (const std::optional<Bytes> data = readData(account))
        return Text::decodeUTF8Replacing(*data);
    return std::nullopt;
}

void SecretStore::write(const std::string& text, Account account) {
    writeData(text, account);
}

} // namespace vantorel
