// The secret store against a real gnome-keyring-daemon on a private bus:
// absence is no error, writes replace, deletes always succeed, the bytes
// come back as stored, and a service that does not answer fails with the
// library's code and message.

#include <Tests/Support/CommandOutput.h>
#include <Tests/VantorelModel/Support/KeyringSession.h>
#include <VantorelModel/Secrets/SecretServiceStore.h>
#include <VantorelModel/Secrets/SecretStoreFailure.h>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <stop_token>
#include <vector>

namespace vantorel {
namespace {

using Account = SecretStore::Account;
using testing::KeyringSession;

class SecretServiceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(KeyringSession::shared().isRunning()); }

    // A service name of its own per test, so tests never see each other's items.
    SecretServiceStore store{
        "org.vantorel.Tests." +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

TEST_F(SecretServiceStoreTest, AnItemNeverWrittenReadsAsNothingAndDeletesQuietly) {
    EXPECT_EQ(store.readData(Account::mcpAccessToken), std::nullopt);
    EXPECT_EQ(store.read(Account::mcpAccessToken), std::nullopt);
    EXPECT_NO_THROW(store.remove(Account::mcpAccessToken));
}

TEST_F(SecretServiceStoreTest, WritesReplaceTheItemAndDeleteRemovesIt) {
    store.write("vt_mcp_first", Account::mcpAccessToken);
    EXPECT_EQ(store.read(Account::mcpAccessToken), "vt_mcp_first");
    store.write("vt_mcp_second", Account::mcpAccessToken);
    EXPECT_EQ(store.read(Account::mcpAccessToken), "vt_mcp_second");

    // Another program of the user finds the one item under the service
    // and the account name, labelled without the secret.
    EXPECT_EQ(testing::commandOutput({"/usr/bin/secret-tool", "lookup", "service", store.service(),
                                      "account", "mcp-access-token"}),
              "vt_mcp_second");
    const std::string listing = testing::commandOutput(
        {"/usr/bin/secret-tool", "search", "--all", "service", store.service()});
    EXPECT_NE(listing.find("label = Vantorel MCP access token\n"), std::string::npos) << listing;

    store.remove(Account::mcpAccessToken);
    EXPECT_EQ(store.read(Account::mcpAccessToken), std::nullopt);
    store.remove(Account::mcpAccessToken);
}

TEST_F(SecretServiceStoreTest, BytesComeBackAsStoredAndReadAsRepairedText) {
    const Bytes stored("vt_mcp_\xff\xfe\0end", 13);
    store.writeData(stored, Account::mcpAccessToken);
    EXPECT_EQ(store.readData(Account::mcpAccessToken), stored);
    EXPECT_EQ(store.read(Account::mcpAccessToken), std::string("vt_mcp_\uFFFD\uFFFD\0end", 17));
}

TEST_F(SecretServiceStoreTest, AStoppedCallIsCancelledAndStoresNothing) {
    // The stop of a quitting application reaches the library's call.
    std::stop_source stop;
    stop.request_stop();
    const std::vector<std::function<void()>> calls = {
        [&] { store.write("vt_mcp_x", Account::mcpAccessToken, stop.get_token()); },
        [&] { store.readData(Account::mcpAccessToken, stop.get_token()); },
        [&] { store.remove(Account::mcpAccessToken, stop.get_token()); },
    };
    for (std::size_t index = 0; index < calls.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_THROW(calls[index](), SecretStoreFailure);
    }
    EXPECT_EQ(store.read(Account::mcpAccessToken), std::nullopt);
}

// Every call fails with the library's code and message, and nothing is
// written anywhere else. In a process of its own, whose session bus is
// gone before the first call.
void failsWithoutASecretService() {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantorel-bus", 1);
    SecretServiceStore store("org.vantorel.Tests.Unreachable");
    const std::vector<std::function<void()>> calls = {
        [&] { store.readData(Account::mcpAccessToken); },
        [&] { store.write("vt_mcp_x", Account::mcpAccessToken); },
        [&] { store.remove(Account::mcpAccessToken); },
    };
    int failures = 0;
    for (const auto& call : calls) {
        try {
            call();
        } catch (const SecretStoreFailure& failure) {
            if (failure.description().starts_with("Keyring error ") &&
                failure.description().find("vt_mcp_x") == std::string::npos)
                ++failures;
        }
    }
    std::exit(failures == 3 ? 0 : 1);
}

TEST(SecretServiceStoreDeathTest, FailsEveryCallWhenNoSecretServiceAnswers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(failsWithoutASecretService(), ::testing::ExitedWithCode(0), "");
}

TEST(SecretStoreFailure, NamesTheCodeAndTheMessage) {
    EXPECT_EQ(SecretStoreFailure(-25300, "The item could not be found").description(),
              "Keyring error -25300: The item could not be found");
    EXPECT_EQ(SecretStoreFailure(2, "").description(), "Keyring error 2: unknown error");
}

} // namespace
} // namespace vantorel
