#pragma once

// A response header value as received, cut to its first 500 characters. A
// captured header without a value means the header was looked for and the
// response had none.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct CapturedHeader {
    static constexpr std::int64_t maxLength = 500; // characters, not bytes

    std::optional<std::string> value;

    // Cuts a present value to maxLength characters.
    static CapturedHeader capturing(std::optional<std::string_view> headerValue);

    bool operator==(const CapturedHeader&) const = default;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    // A stored value is taken as it stands, without cutting it again.
    static CapturedHeader fromJSON(const Json& json);
    static CapturedHeader readJSON(JSONReader& in);
};

} // namespace vantorel
