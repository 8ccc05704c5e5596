#include <VantorelCore/HTTPFacts/ResourceCheckOutcome.h>

namespace vantorel {

ResourceCheckOutcome resourceCheckOutcome(std::int64_t statusCode) {
    if (statusCode >= 100 && statusCode <= 299)
        return ResourceCheckOutcome::ok;
    if (statusCode >= 300 && statusCode <= 399)
        return ResourceCheckOutcome::redirectUnresolved;
    switch (statusCode) {
    case 401:
    case 403:
    case 407:
    case 408:
    case 425:
    case 451:
        return ResourceCheckOutcome::accessLimited;
    case 429:
        return ResourceCheckOutcome::rateLimited;
    default:
        break;
    }
    if (statusCode >= 400 && statusCode <= 599)
        return ResourceCheckOutcome::httpError;
    return ResourceCheckOutcome::connectionError;
}

ResourceCheckOutcome resourceCheckOutcome(TransportFailure failure) {
    switch (failure) {
    case TransportFailure::timeout:
        return ResourceCheckOutcome::timeout;
    case TransportFailure::dns:
        return ResourceCheckOutcome::dnsError;
    case TransportFailure::tlsCertificateDate:
    case TransportFailure::tlsCertificateUntrusted:
    case TransportFailure::tlsHandshake:
        return ResourceCheckOutcome::tlsError;
    case TransportFailure::connectionRefused:
    case TransportFailure::connectionLost:
    case TransportFailure::noNetwork:
    case TransportFailure::other:
        return ResourceCheckOutcome::connectionError;
    }
    return ResourceCheckOutcome::connectionError;
}

} // namespace vantorel
