#pragma once

// The About tab's texts and links. Pure.

#include <array>
#include <string>
#include <string_view>

namespace vantorel {

struct AboutTexts {
    struct Link {
        std::string title;
        std::string url;
        bool operator==(const Link&) const = default;
    };

    static constexpr std::string_view productName = "Vantorel";
    static constexpr std::string_view checkForUpdatesTitle = "Check for Updates\u2026";
    static constexpr std::string_view privacyStatement =
        "All crawl data stays on this computer. Vantorel has no account and sends no analytics.";
    // The one distribution this build is: the direct download.
    static constexpr std::string_view channelName = "Direct";

    // "Version 1.4.0 (212) · Direct".
    static std::string versionLine(std::string_view version, std::string_view build);
    // The maker's website (titled with its domain), support and privacy pages.
    static std::array<Link, 3> links();
};

} // namespace vantorel
