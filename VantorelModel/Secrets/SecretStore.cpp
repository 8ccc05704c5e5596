/*
 * Puts text on top of the byte calls readData and writeData. An absent item stays nullopt,
 * distinct from a stored empty text.
 */
#include <VantorelCore/Text/UTF8.h>
#include <VantorelModel/Secrets/SecretStore.h>

namespace vantorel {

std::optional<std::string> SecretStore::read(Account account, std::stop_token stop) {
    if (const std::optional<Bytes> data = readData(account, std::move(stop)))
        return Text::decodeUTF8Replacing(*data);
    return std::nullopt;
}

void SecretStore::write(const std::string& text, Account account, std::stop_token stop) {
    writeData(text, account, std::move(stop));
}

} // namespace vantorel
