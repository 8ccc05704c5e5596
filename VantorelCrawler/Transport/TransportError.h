#pragma once

#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/Support/Error.h>

#include <optional>
#include <string>

namespace vantorel {

// A request that ended without a usable response. The description is a
// complete sentence for the user; for a classified failure it is the user
// text of its kind, so a stored text maps back to the kind.
class TransportError : public Error {
public:
    TransportError(std::string description, std::optional<TransportFailure> kind);

    // The failure of `kind`, described by its user text.
    static TransportError failure(TransportFailure kind);
    // The transport's own limit on the whole exchange passed.
    static TransportError deadlineExpired();

    static constexpr const char* deadlineText =
        "Timed out (no complete response within the time limit).";

    const std::optional<TransportFailure>& kind() const { return m_kind; }

    bool operator==(const TransportError& other) const {
        return description() == other.description() && m_kind == other.m_kind;
    }

private:
    std::optional<TransportFailure> m_kind;
};

} // namespace vantorel
