/*
 * Composes the failure's description once, at construction, and keeps the numeric status beside it
 * for callers that compare codes.
 */
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Secrets/SecretStoreFailure.h>

namespace vantorel {

SecretStoreFailure::SecretStoreFailure(std::int64_t status, const std::string& message)
    : Error("Keyring error " + Text::integerText(status) + ": " +
            (message.empty() ? std::string("unknown error") : message))
    , m_status(status) {}

} // namespace vantorel
