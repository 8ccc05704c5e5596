#pragma once

// What a browser does with a plain-http subresource of an https page, and
// why. Shared by resource references and the HTTP subresources of the page
// facts.

#include <VantorelCore/Support/RawValueEnum.h>

#include <string_view>

namespace vantorel::MixedContent {

// Written with the mixed-content findings.
inline constexpr std::string_view rulesIdentifier = "vantorel-mixed-content-1";

enum class Handling {
    blocked,
    autoupgrade,
    policyUpgrade,
    specUnclear,
};

enum class Reason {
    blockableType,
    imageSet,
    ipAddressHost,
    crossOrigin,
    upgradeableImage,
    upgradeInsecureRequests,
    upgradeableMedia,
};

} // namespace vantorel::MixedContent

namespace vantorel {

template <>
struct EnumTable<MixedContent::Handling> {
    static constexpr std::array entries{
        EnumEntry{MixedContent::Handling::blocked, "blocked"},
        EnumEntry{MixedContent::Handling::autoupgrade, "autoupgrade"},
        EnumEntry{MixedContent::Handling::policyUpgrade, "policy_upgrade"},
        EnumEntry{MixedContent::Handling::specUnclear, "spec_unclear"},
    };
};

template <>
struct EnumTable<MixedContent::Reason> {
    static constexpr std::array entries{
        EnumEntry{MixedContent::Reason::blockableType, "blockable_type"},
        EnumEntry{MixedContent::Reason::imageSet, "image_set"},
        EnumEntry{MixedContent::Reason::ipAddressHost, "ip_address_host"},
        EnumEntry{MixedContent::Reason::crossOrigin, "cross_origin"},
        EnumEntry{MixedContent::Reason::upgradeableImage, "upgradeable_image"},
        EnumEntry{MixedContent::Reason::upgradeInsecureRequests, "upgrade_insecure_requests"},
        EnumEntry{MixedContent::Reason::upgradeableMedia, "upgradeable_media"},
    };
};

} // namespace vantorel
