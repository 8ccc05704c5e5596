#include <VantorelCrawler/Transport/TransportError.h>

namespace vantorel {

TransportError::TransportError(std::string description, std::optional<TransportFailure> kind)
    : Error(std::move(description))
    , m_kind(kind) {}

TransportError TransportError::failure(TransportFailure kind) {
    return TransportError(std::string(transportFailureMessage(kind)), kind);
}

TransportError TransportError::deadlineExpired() {
    return TransportError(deadlineText, TransportFailure::timeout);
}

} // namespace vantorel
