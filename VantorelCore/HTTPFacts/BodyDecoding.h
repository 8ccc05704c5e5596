#pragma once

// Whether the connection decoded a compressed body, judged by the body's
// first bytes.

#include <VantorelCore/Support/RawValueEnum.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

enum class BodyDecoding {
    identity,   // no coding other than identity was announced
    decoded,    // one coding was announced and the body no longer looks encoded
    notDecoded, // one coding was announced and the body still starts like it
    unverified, // several codings, or one that its first bytes cannot show
};

template <>
struct EnumTable<BodyDecoding> {
    static constexpr std::array entries{
        EnumEntry{BodyDecoding::identity, "identity"},
        EnumEntry{BodyDecoding::decoded, "decoded"},
        EnumEntry{BodyDecoding::notDecoded, "not_decoded"},
        EnumEntry{BodyDecoding::unverified, "unverified"},
    };
};

// From the announced codings (identity already removed) and the received body.
BodyDecoding judgeBodyDecoding(const std::vector<std::string>& contentCodings,
                               std::string_view body);

} // namespace vantorel
