#pragma once

// The size of a response head, measured by the transport or estimated from
// the header fields.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantorel {

struct HeaderByteCount {
    enum class Measurement { measured, estimated };

    std::int64_t bytes = 0;
    Measurement measurement = Measurement::estimated;

    HeaderByteCount() = default;
    // Negative sizes are raised to 0.
    HeaderByteCount(std::int64_t bytes, Measurement measurement);

    // 16, plus for every field the UTF-8 bytes of its name and value plus 4;
    // saturating.
    static HeaderByteCount
    estimated(const std::vector<std::pair<std::string, std::string>>& fields);

    bool operator==(const HeaderByteCount&) const = default;
    Json toJSON() const;
    // Stored values are taken as they stand.
    static HeaderByteCount fromJSON(const Json& json);
};

template <>
struct EnumTable<HeaderByteCount::Measurement> {
    static constexpr std::array entries{
        EnumEntry{HeaderByteCount::Measurement::measured, "measured"},
        EnumEntry{HeaderByteCount::Measurement::estimated, "estimated"},
    };
};

} // namespace vantorel
