// The updater is configured only by an https feed and a signing key, which
// no Linux build carries; the channel says how updates arrive instead.

#include <VantorelModel/Updates/AppUpdater.h>
#include <VantorelModel/Updates/UpdateChannel.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// Each row is judged on the info values and testing flag it hands in, apart from the build's own
// configuration.
TEST(AppUpdater, IsConfiguredOnlyByAnHTTPSFeedAndASigningKey) {
    using Info = AppUpdater::Info;
    const std::string feed = AppUpdater::feedURLKey;
    const std::string key = AppUpdater::publicKeyKey;
    struct Case {
        Info info;
        bool testing;
        bool expected;
    };
    // The first three rows share a valid feed: the key may have spaces and tabs around it, but the
    // testing flag turns the same setup off. The rest each break one thing. Upper-case HTTPS is
    // refused like http, a number or a boolean in place of a text does not count, and a key of
    // blanks is as good as none.
    const Case cases[] = {
        {{{feed, "https://vantorel.org/appcast.xml"}, {key, "k3y"}}, false, true},
        {{{feed, "https://vantorel.org/appcast.xml"}, {key, " \tk3y\t "}}, false, true},
        {{{feed, "https://vantorel.org/appcast.xml"}, {key, "k3y"}}, true, false},
        {{{key, "k3y"}}, false, false},
        {{{feed, "http://vantorel.org/appcast.xml"}, {key, "k3y"}}, false, false},
        {{{feed, "HTTPS://vantorel.org/appcast.xml"}, {key, "k3y"}}, false, false},
        {{{feed, "not a url"}, {key, "k3y"}}, false, false},
        {{{feed, std::int64_t{1}}, {key, "k3y"}}, false, false},
        {{{feed, "https://vantorel.org/appcast.xml"}, {key, " \t "}}, false, false},
        {{{feed, "https://vantorel.org/appcast.xml"}, {key, true}}, false, false},
        {{{feed, "https://vantorel.org/appcast.xml"}}, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Names the failing row by its index.
        SCOPED_TRACE(i);
        EXPECT_EQ(AppUpdater::isConfigured(cases[i].info, cases[i].testing), cases[i].expected);
    }
    // This build configures nothing: the command stays disabled.
    EXPECT_FALSE(AppUpdater::shared().isConfigured());
    EXPECT_FALSE(AppUpdater::shared().canCheckForUpdates());
}

TEST(UpdateChannel, NeitherChannelOffersACheck) {
    PendingDirectUpdateChannel pending;
    // Compared word for word, so a change to the message has to be made here too.
    EXPECT_EQ(pending.statusMessage(),
              "Automatic updates for the direct download are not available in this build yet. "
              "Download new versions from vantorel.org.");
    EXPECT_FALSE(pending.canCheckForUpdates());
    EXPECT_FALSE(AppStoreUpdateChannel().canCheckForUpdates());
}

} // namespace
} // namespace vantorel
