#pragma once

// The system's own gzip decoder (RFC 1952 members holding RFC 1951 DEFLATE
// streams), used for compressed sitemaps. It never produces more than the
// caller's output limit, verifies each member's CRC-32 and length, and tells
// a finished input, a reached limit and an input that ends too early apart.
// Only the gzip wrapper is accepted: no zlib wrapper, no bare DEFLATE.

#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/Support/Error.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vantorel::Gzip {

// Every member was decoded and verified.
struct Complete {
    Bytes data;
    bool operator==(const Complete&) const = default;
};

// The output would have grown past the limit: the first `outputLimit` bytes.
struct OutputLimitExceeded {
    Bytes data;
    bool operator==(const OutputLimitExceeded&) const = default;
};

// The input ended inside a member; only the count of bytes produced so far.
struct TruncatedInput {
    std::int64_t producedBytes = 0;
    bool operator==(const TruncatedInput&) const = default;
};

using Outcome = std::variant<Complete, OutputLimitExceeded, TruncatedInput>;

// Malformed data, with the short reason callers show after the prefix.
class DecodeError : public Error {
public:
    explicit DecodeError(std::string reason);
    const std::string& reason() const { return m_reason; }
    bool operator==(const DecodeError& other) const { return m_reason == other.m_reason; }

private:
    std::string m_reason;
};

// True when the data starts with the gzip magic number 1F 8B.
bool hasMagicNumber(std::string_view data);

// Decodes all members of `input`; a negative limit counts as 0. Throws
// DecodeError and nothing else. Safe to call from any number of threads.
Outcome decompress(std::string_view input, std::int64_t outputLimit);

} // namespace vantorel::Gzip
