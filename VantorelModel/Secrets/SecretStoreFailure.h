#pragma once

#include <VantorelCore/Support/Error.h>

#include <cstdint>
#include <string>

namespace vantorel {

// A keyring call that failed: the library's error code and its message.
// The description reads "Keyring error <code>: <message>", or "unknown
// error" in place of a message the library did not give. It never holds a
// secret.
class SecretStoreFailure : public Error {
public:
    SecretStoreFailure(std::int64_t status, const std::string& message);

    std::int64_t status() const { return m_status; }

    bool operator==(const SecretStoreFailure& other) const {
        return m_status == other.m_status && description() == other.description();
    }

private:
    std::int64_t m_status;
};

} // namespace vantorel
