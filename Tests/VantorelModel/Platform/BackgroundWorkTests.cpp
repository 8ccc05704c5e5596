// Handing work between threads: the worker pool, the wait for the main
// thread, and the atomic file write.

#include <Tests/Support/ManualExecutor.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelModel/Support/FileTesting.h>
#include <VantorelModel/Platform/AtomicFile.h>
#include <VantorelModel/Platform/MainThreadWait.h>
#include <VantorelModel/Platform/WorkerPool.h>

#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace vantorel {
namespace {

using testing::contentsOf;
using testing::ManualExecutor;
using testing::modeOf;
using testing::TemporaryDirectory;

TEST(WorkerPool, RunsJobsOnItsThreadsWhileOthersWait) {
    WorkerPool pool(2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::thread::id> blockedOn;
    std::promise<std::thread::id> ranOn;
    // One job holds a thread; the next still runs on the other.
    pool.run([&, released] {
        blockedOn.set_value(std::this_thread::get_id());
        released.wait();
    });
    pool.run([&] { ranOn.set_value(std::this_thread::get_id()); });
    const auto other = ranOn.get_future().get();
    EXPECT_NE(other, std::this_thread::get_id());
    EXPECT_NE(other, blockedOn.get_future().get());
    release.set_value();
}

TEST(MainThreadWait, ReturnsOnceTheTaskRanOrWasDropped) {
    auto main = std::make_unique<ManualExecutor>();
    std::atomic<bool> ran = false;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        runOnMainAndWait(*main, [&] { ran = true; });
        returned = true;
    });
    while (main->queuedCount() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(returned);
    main->runPending();
    worker.join();
    EXPECT_TRUE(ran);

    // A main thread that goes away lets the worker go without the task.
    ran = false;
    std::thread abandoned([&] { runOnMainAndWait(*main, [&] { ran = true; }); });
    while (main->queuedCount() == 0)
        std::this_thread::yield();
    main.reset();
    abandoned.join();
    EXPECT_FALSE(ran);
}

TEST(AtomicFile, ReplacesTheWholeFileOrLeavesItAsItWas) {
    TemporaryDirectory folder;
    const auto path = folder.path() / "export.json";
    std::ofstream(path) << "old contents";
    writeFileAtomically(path, std::string("new\0bytes", 9), 0644);
    EXPECT_EQ(contentsOf(path), std::string("new\0bytes", 9));
    EXPECT_EQ(modeOf(path), 0644u);

    // A folder that is a plain file: nothing is written, nothing is left behind.
    const auto blocked = folder.path() / "export.json" / "inside.json";
    EXPECT_THROW(writeFileAtomically(blocked, "x"), AtomicFileError);
    EXPECT_EQ(contentsOf(path), std::string("new\0bytes", 9));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace vantorel
