#pragma once

// Test doubles of the model's platform seams: a background executor that
// runs jobs at once, a keyring in memory that can be told to fail or to
// answer late, a file dialog with a prepared answer, and listeners the
// test drives.

#include <VantorelModel/MCP/MCPListenerControl.h>
#include <VantorelModel/Platform/BackgroundExecutor.h>
#include <VantorelModel/Platform/FileSaver.h>
#include <VantorelModel/Secrets/SecretStore.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vantorel::testing {

// Runs every job on the caller's thread before run() returns.
class InlineExecutor final : public BackgroundExecutor {
public:
    void run(Job job) override { job(); }
};

// Items in memory. Held, every call waits as a keyring that asks the user
// for its password does: until released, or until the caller's stop is
// requested, when it fails as the library's cancelled call does. Any
// thread may call; the test reads the fields once the calls have ended.
class MemorySecretStore final : public SecretStore {
public:
    // From now on, reads (or writes) throw a SecretStoreFailure.
    bool failReads = false;
    bool failWrites = false;

    std::map<Account, Bytes> items;
    std::size_t reads = 0;
    std::size_t writes = 0;

    void hold();
    void release();
    // Until `count` calls in all have begun; false after 30 seconds.
    bool waitUntilBegun(std::size_t count);
    // Calls that ended by their stop while held.
    std::size_t cancelled() const;

private:
    std::optional<Bytes> readItem(Account account, std::stop_token stop) override;
    void writeItem(const Bytes& data, Account account, std::stop_token stop) override;
    void removeItem(Account account, std::stop_token stop) override;
    // Counts the call, waits while held; throws when stopped meanwhile.
    void answerWhenReleased(const std::stop_token& stop);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_held = false;
    std::size_t m_begun = 0;
    std::size_t m_cancelled = 0;
};

class PreparedFileSaver final : public FileSaver {
public:
    struct Request {
        std::filesystem::path folder;
        std::string suggestedName;
        ContentType type;
    };

    void chooseSaveLocation(const std::filesystem::path& folder, const std::string& suggestedName,
                            ContentType type, Completion completion) override;

    // The answer of the next dialogs: a path, or nothing (cancelled).
    std::optional<std::filesystem::path> answer;
    std::vector<Request> requests;
};

// A listener that does nothing by itself: the test reads what the
// controller asked of it and reports phases and completions in its place.
class FakeListener final : public MCPListenerControl {
public:
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void stop(std::function<void()> completion) override {
        ++stops;
        completions.push_back(std::move(completion));
    }
    void end() override { ++ends; }

    // As the real listener does: from its own thread, here the test's.
    void report(const MCPServerPhase& phase) const { onPhase(phase); }
    void complete() {
        for (auto& completion : std::exchange(completions, {}))
            completion();
    }

    std::shared_ptr<MCPServer> server;
    std::uint16_t port = 0;
    MCPAccessPolicy::BindScope scope = MCPAccessPolicy::BindScope::loopback;
    MCPListener::Limits limits;
    MCPListener::PhaseHandler onPhase;
    int starts = 0;
    int stops = 0;
    int ends = 0;
    std::vector<std::function<void()>> completions;
};

// Makes FakeListeners and keeps every one it made, oldest first.
struct FakeListenerFactory {
    MCPListenerFactory factory();
    std::shared_ptr<FakeListener> last() const { return made.empty() ? nullptr : made.back(); }

    std::vector<std::shared_ptr<FakeListener>> made;
};

} // namespace vantorel::testing
