/*
 * Builds the About tab's version line, and its three links from the one site address in BuildInfo.
 */
#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelModel/Screens/AboutTexts.h>

namespace vantorel {

std::string AboutTexts::versionLine(std::string_view version, std::string_view build) {
    return "Version " + std::string(version) + " (" + std::string(build) + ") \u00B7 " +
           std::string(channelName);
}

std::array<AboutTexts::Link, 3> AboutTexts::links() {
    const std::string site(BuildInfo::makerSite);
    const std::optional<URL> parsed = URL::parse(site);
    // An address that does not parse, or has no host, serves as its own title.
    const std::string domain = parsed && parsed->host() ? *parsed->host() : site;
    return {{{domain, site}, {"Support", site + "/support"}, {"Privacy", site + "/privacy"}}};
}

} // namespace vantorel
