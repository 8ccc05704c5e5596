#pragma once

// Bytes from the kernel's cryptographically secure generator (getrandom),
// for access tokens and session identifiers. There is no weaker fallback.

#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/Support/Error.h>

#include <cstddef>

namespace vantorel {

class SecureRandomError : public Error {
public:
    using Error::Error;
};

// `count` uniformly random bytes. Throws SecureRandomError when the kernel
// refuses them. Safe on any thread.
Bytes secureRandomBytes(std::size_t count);

} // namespace vantorel
