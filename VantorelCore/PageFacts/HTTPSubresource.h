#pragma once

// A plain-http subresource other than the checked images, scripts and
// stylesheets: media, posters, text tracks, preloads, and images, imports
// and fonts named in CSS. Mixed content on an https page.

#include <VantorelCore/HTTPFacts/MixedContent.h>
#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vantorel {

struct HTTPSubresource {
    enum class Kind { audio, video, poster, track, preload, cssImage, cssImport, font };

    std::string url; // absolute, plain http
    Kind kind = Kind::audio;
    std::string element;
    std::string attribute;                  // or the CSS construct holding the reference
    std::optional<std::string> destination; // a preload's validated "as" value
    std::optional<bool> crossOrigin;
    std::optional<LinkSource> source; // set by the merge
    // True when a meta upgrade-insecure-requests policy came before it.
    std::optional<bool> afterMetaPolicy;

    bool operator==(const HTTPSubresource&) const = default;

    // The most distinct subresources kept for one document.
    static constexpr std::int64_t maxPerDocument = 200;
    // The most inline CSS bytes scanned for subresources in one document.
    static constexpr std::int64_t maxInlineCSSBytes = 1048576;

    // The "as" values taken as a preload link's destination.
    static const std::set<std::string, std::less<>>& preloadDestinations();
    // The "as" values taken as a modulepreload link's destination.
    static const std::set<std::string, std::less<>>& modulePreloadDestinations();

    // url|kind|element|attribute|destination|crossOrigin; source and
    // afterMetaPolicy are not part of it.
    std::string deduplicationKey() const;

    static std::vector<HTTPSubresource> merge(const std::vector<HTTPSubresource>& served,
                                              const std::vector<HTTPSubresource>& rendered,
                                              bool servedMetaPolicy);

    // How a browser treats this plain-http subresource of an https page.
    std::pair<MixedContent::Handling, MixedContent::Reason>
    mixedContentHandling(std::optional<UpgradeInsecureRequests> upgradeInsecureRequests) const;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static HTTPSubresource fromJSON(const Json& json);
};

template <>
struct EnumTable<HTTPSubresource::Kind> {
    using Kind = HTTPSubresource::Kind;
    static constexpr std::array entries{
        EnumEntry{Kind::audio, "audio"},          EnumEntry{Kind::video, "video"},
        EnumEntry{Kind::poster, "poster"},        EnumEntry{Kind::track, "track"},
        EnumEntry{Kind::preload, "preload"},      EnumEntry{Kind::cssImage, "css_image"},
        EnumEntry{Kind::cssImport, "css_import"}, EnumEntry{Kind::font, "font"},
    };
};

} // namespace vantorel
