#pragma once

// A frame or <iframe> whose source resolves to a plain http URL.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct FrameReference {
    std::string url;                  // absolute, at most 2,048 UTF-8 bytes
    std::string element;              // tag name
    std::optional<LinkSource> source; // set by the merge
    // True when a meta upgrade-insecure-requests policy came before it.
    std::optional<bool> afterMetaPolicy;

    bool operator==(const FrameReference&) const = default;

    static constexpr std::int64_t maxPerPage = 50;

    // Keyed by URL and element.
    static std::vector<FrameReference> merge(const std::vector<FrameReference>& served,
                                             const std::vector<FrameReference>& rendered,
                                             bool servedMetaPolicy);

    Json toJSON() const;
    static FrameReference fromJSON(const Json& json);
};

} // namespace vantorel
