/*
 * Words the update notice, naming the host of the maker's site.
 */
#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelModel/Updates/UpdateChannel.h>

namespace vantorel {

std::string PendingDirectUpdateChannel::statusMessage() const {
    const std::optional<URL> site = URL::parse(BuildInfo::makerSite);
    // Falls back to the whole site text when it does not parse or has no host.
    const std::string host =
        site && site->host() ? *site->host() : std::string(BuildInfo::makerSite);
    return "Automatic updates for the direct download are not available in this build yet. "
           "Download new versions from " +
           host + ".";
}

} // namespace vantorel
