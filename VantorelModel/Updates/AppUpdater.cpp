/*
 * Settles once, when the shared updater is first used, whether the build's information would
 * configure an updater. The entries are tested in turn, and the first that fails gives false.
 */
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Updates/AppUpdater.h>

#include <string_view>

namespace vantorel {
namespace {

// Gives null both for a missing key and for an entry that is not text. The pointer refers into
// `info`, so it must not outlive that map.
const std::string* textEntry(const AppUpdater::Info& info, std::string_view key) {
    const auto found = info.find(key);
    return found == info.end() ? nullptr : std::get_if<std::string>(&found->second);
}

} // namespace

AppUpdater& AppUpdater::shared() {
    static AppUpdater updater;
    return updater;
}

AppUpdater::AppUpdater()
    : m_configured(isConfigured(buildInfo(), isRunningTests())) {}

bool AppUpdater::isConfigured(const Info& info, bool isTesting) {
    if (isTesting)
        return false;
    const std::string* feed = textEntry(info, feedURLKey);
    if (!feed || !URL::parse(*feed))
        return false;
    // As written: the parsed URL's scheme is lower-cased, and "HTTPS" is
    // not accepted.
    if (const auto colon = feed->find(':');
        colon == std::string::npos || feed->substr(0, colon) != "https")
        return false;
    const std::string* key = textEntry(info, publicKeyKey);
    return key && !Text::trimSpacesAndTabs(*key).empty();
}

} // namespace vantorel
