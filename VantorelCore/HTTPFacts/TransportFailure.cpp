#include <VantorelCore/HTTPFacts/TransportFailure.h>

namespace vantorel {

std::optional<TransportFailure>
transportFailureFromMessage(std::optional<std::string_view> message) {
    if (!message)
        return std::nullopt;
    for (const auto failure : allCases<TransportFailure>()) {
        if (failure != TransportFailure::other && *message == transportFailureMessage(failure))
            return failure;
    }
    if (message->starts_with("Timed out"))
        return TransportFailure::timeout;
    if (message->starts_with("TLS/certificate error"))
        return TransportFailure::tlsHandshake;
    return std::nullopt;
}

} // namespace vantorel
