#include <Tests/Support/ChromiumTesting.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace vantorel::testing {

namespace {

// Each test runs in its own process and starts its own browser. A parallel
// test run would start a browser per core at once, and on a loaded machine
// their renders then outlast the renderer's time limits; so at most this many
// test processes hold a browser at a time, each for the rest of its life.
constexpr int browserSlots = 4;

} // namespace

void holdBrowserSlot() {
    static const bool held = [] {
        const auto folder = std::filesystem::temp_directory_path();
        for (;;) {
            for (int slot = 0; slot < browserSlots; ++slot) {
                const auto path = folder / ("vantorel-test-browser-slot-" + std::to_string(slot));
                const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                if (fd < 0)
                    continue;
                // The kernel releases the lock when the process ends, however it ends.
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                    return true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }();
    (void)held;
}

std::vector<std::string> offlineBrowserFlags() {
    return {"--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1"};
}

std::unique_ptr<ChromiumRenderer> offlineRenderer(ChromiumRenderer::Options options) {
    holdBrowserSlot();
    return std::make_unique<ChromiumRenderer>(options, std::nullopt, offlineBrowserFlags());
}

} // namespace vantorel::testing
