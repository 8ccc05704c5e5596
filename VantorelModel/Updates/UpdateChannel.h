#pragma once

// How this build receives new versions, in words for the about screen, and
// whether that screen offers a check of its own. Main thread.

#include <string>

namespace vantorel {

class UpdateChannel {
public:
    virtual ~UpdateChannel() = default;

    virtual std::string statusMessage() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
};

// The channel of the downloaded edition while it has no updater; the one
// this build installs.
class PendingDirectUpdateChannel final : public UpdateChannel {
public:
    std::string statusMessage() const override;
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
};

// The channel of a store edition, which this build never creates.
class AppStoreUpdateChannel final : public UpdateChannel {
public:
    std::string statusMessage() const override {
        return "Updates are delivered by the Mac App Store.";
    }
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
};

} // namespace vantorel
