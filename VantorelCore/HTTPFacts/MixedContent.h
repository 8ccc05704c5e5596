#pragma once

// What a browser does with a plain-http subresource of an https page, and
// why. Shared by resource references and the HTTP subresources of the page
// facts.

#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct Classification {
    Handling handling;
    Reason reason;
    bool operator==(const Classification&) const = default;
};

// What a browser does with one plain-http reference of an https page, given
// where the page's upgrade-insecure-requests policy came from.
Classification classify(const ResourceReference& reference,
                        std::optional<UpgradeInsecureRequests> upgradeInsecureRequests);

// A reference over plain http, to a host other than this machine, on a page
// served over https. Texts that do not parse as URLs are never mixed.
bool isMixed(std::string_view referenceURL, std::string_view pageURL);

// localhost and its subdomains, 127.0.0.0/8 in every IPv4 spelling, and the
// IPv6 loopback address. Not a private-network guard: it knows nothing of
// other private ranges on purpose.
bool isLoopbackHost(std::string_view host);

// An IPv6 literal, or a host that browsers read as an IPv4 address.
bool isIPAddressHost(std::string_view host);

} // namespace vantorel::MixedContent

namespace vantorel {

// The page's recorded references that are mixed content on its final URL,
// in recorded order; none when the references were not recorded.
std::vector<ResourceReference>
insecureResourceReferences(const std::optional<std::vector<ResourceReference>>& references,
                           std::string_view finalURL);

// The pages screen's line about a page's references: "3 images, 1 script,
// 0 stylesheets; 1 over http:// on this https page (mixed content)"; none
// when the references were not recorded.
std::optional<std::string>
mixedContentSummary(const std::optional<std::vector<ResourceReference>>& references,
                    std::string_view finalURL,
                    const std::optional<std::vector<Truncation>>& truncated);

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
