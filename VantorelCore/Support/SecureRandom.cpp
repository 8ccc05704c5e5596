/*
 * Fills a buffer of the requested size from getrandom and either returns it full or throws, so a
 * caller never receives a partly filled one.
 */
#include <VantorelCore/Support/SecureRandom.h>

#include <cerrno>
#include <string>
#include <sys/random.h>
#include <system_error>

namespace vantorel {

Bytes secureRandomBytes(std::size_t count) {
    Bytes bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        const auto got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw SecureRandomError(std::string("The system gave no random bytes (") +
                                    std::error_code(errno, std::system_category()).message() +
                                    ").");
        }
        // A call may return fewer bytes than asked for; the next one continues after them.
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

} // namespace vantorel
