#pragma once

// The update controller behind "Check for Updates…". It would start an
// updater only for a build whose information names an https feed and a
// signing key; a Linux build carries neither (the package manager updates
// it) and there is no self-updater, so no updater ever starts here and
// the command stays disabled for the life of the process.
//
// Main thread.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace vantorel {

class AppUpdater {
public:
    // The build's information entries, as the configuration test reads them.
    using InfoValue = std::variant<std::string, std::int64_t, bool>;
    using Info = std::map<std::string, InfoValue, std::less<>>;

    // The information keys of the feed address and the signing key.
    static constexpr const char* feedURLKey = "UpdateFeedURL";
    static constexpr const char* publicKeyKey = "UpdatePublicKey";

    // Created on first use, once per process.
    static AppUpdater& shared();

    // True when not under a test harness, the feed entry is a text that
    // parses as a URL with the scheme exactly "https", and the key entry is
    // a text that is not empty once spaces and tabs are trimmed.
    static bool isConfigured(const Info& info, bool isTesting);

    // This build's information: nothing that configures an updater.
    static Info buildInfo() { return {}; }

    bool isConfigured() const { return m_configured; }
    // False: no updater runs, so no check can start.
    bool canCheckForUpdates() const { return false; }
    // Nothing to ask without an updater.
    void checkForUpdates() {}

private:
    AppUpdater();

    bool m_configured;
};

} // namespace vantorel
