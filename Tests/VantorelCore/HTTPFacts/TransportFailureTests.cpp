#include <VantorelCore/HTTPFacts/TransportFailure.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(TransportFailure, StoredTextsMapBackToTheirKind) {
    struct Case {
        std::optional<std::string_view> text;
        std::optional<TransportFailure> expected;
    };
    const Case cases[] = {
        {"Timed out.", TransportFailure::timeout},
        {"Timed out after 20 seconds without data.", TransportFailure::timeout},
        {"Host not found (DNS).", TransportFailure::dns},
        {"Connection refused.", TransportFailure::connectionRefused},
        {"Connection lost.", TransportFailure::connectionLost},
        {"TLS/certificate error: the certificate has expired or is not yet valid.",
         TransportFailure::tlsCertificateDate},
        {"TLS/certificate error: the certificate is not trusted (self-signed, unknown issuer or "
         "wrong host name).",
         TransportFailure::tlsCertificateUntrusted},
        {"TLS/certificate error: the secure connection failed.", TransportFailure::tlsHandshake},
        {"TLS/certificate error: something else.", TransportFailure::tlsHandshake},
        {"No network connection.", TransportFailure::noNetwork},
        // The text of `other` takes no part, and the comparison is case-sensitive.
        {"No HTTP response.", std::nullopt},
        {"timed out.", std::nullopt},
        {"Host not found (DNS)", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<absent>"));
        EXPECT_EQ(transportFailureFromMessage(c.text), c.expected);
    }
}

TEST(TransportFailure, EveryKindButOtherMapsBackFromItsOwnText) {
    for (const auto failure : allCases<TransportFailure>()) {
        const auto expected =
            failure == TransportFailure::other ? std::nullopt : std::optional(failure);
        EXPECT_EQ(transportFailureFromMessage(transportFailureMessage(failure)), expected)
            << rawValue(failure);
    }
}

} // namespace
} // namespace vantorel
