#pragma once

// The kinds of request that got no HTTP answer. Each kind has the one user
// text that the crawler stores as the fetch error and that screens, evidence
// and exports show; the label of the enum table holds it.

#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string_view>

namespace vantorel {

enum class TransportFailure {
    timeout,
    dns,
    connectionRefused,
    connectionLost,
    tlsCertificateDate,
    tlsCertificateUntrusted,
    tlsHandshake,
    noNetwork,
    other,
};

template <>
struct EnumTable<TransportFailure> {
    static constexpr std::array entries{
        EnumEntry{TransportFailure::timeout, "timeout", "Timed out."},
        EnumEntry{TransportFailure::dns, "dns", "Host not found (DNS)."},
        EnumEntry{TransportFailure::connectionRefused, "connection_refused", "Connection refused."},
        EnumEntry{TransportFailure::connectionLost, "connection_lost", "Connection lost."},
        EnumEntry{TransportFailure::tlsCertificateDate, "tls_certificate_date",
                  "TLS/certificate error: the certificate has expired or is not yet valid."},
        EnumEntry{TransportFailure::tlsCertificateUntrusted, "tls_certificate_untrusted",
                  "TLS/certificate error: the certificate is not trusted (self-signed, unknown "
                  "issuer or wrong host name)."},
        EnumEntry{TransportFailure::tlsHandshake, "tls_handshake",
                  "TLS/certificate error: the secure connection failed."},
        EnumEntry{TransportFailure::noNetwork, "no_network", "No network connection."},
        EnumEntry{TransportFailure::other, "other", "No HTTP response."},
    };
};

// The user text of a kind.
constexpr std::string_view transportFailureMessage(TransportFailure failure) {
    return enumLabel(failure);
}

// The kind behind a stored fetch-error text, for records written before the
// kind itself was stored. The text of `other` maps to none on purpose: it is
// also what a page without any known failure shows.
std::optional<TransportFailure>
transportFailureFromMessage(std::optional<std::string_view> message);

} // namespace vantorel
