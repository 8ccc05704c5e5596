#include <Tests/Support/ChromiumTesting.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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

namespace {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
};

std::vector<ProcessEntry> processTable() {
    std::vector<ProcessEntry> table;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid pgrp ...: the command may hold spaces, so read after ")".
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        ProcessEntry process{.pid = static_cast<pid_t>(std::stoi(name))};
        if (rest >> state >> process.parent >> process.group)
            table.push_back(process);
    }
    return table;
}

} // namespace

std::vector<std::string> offlineBrowserFlags() {
    return {"--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1"};
}

std::unique_ptr<ChromiumRenderer> offlineRenderer(ChromiumRenderer::Options options) {
    holdBrowserSlot();
    return std::make_unique<ChromiumRenderer>(options, std::nullopt, offlineBrowserFlags());
}

std::vector<pid_t> childProcesses() {
    std::vector<pid_t> children;
    for (const ProcessEntry& process : processTable())
        if (process.parent == getpid())
            children.push_back(process.pid);
    return children;
}

std::vector<pid_t> childProcessesSince(const std::vector<pid_t>& before) {
    std::vector<pid_t> started;
    for (const pid_t pid : childProcesses())
        if (std::find(before.begin(), before.end(), pid) == before.end())
            started.push_back(pid);
    return started;
}

bool processGroupIsGone(pid_t leader) {
    if (std::filesystem::exists("/proc/" + std::to_string(leader)))
        return false;
    const auto table = processTable();
    return std::none_of(table.begin(), table.end(),
                        [leader](const ProcessEntry& process) { return process.group == leader; });
}

bool eventually(const std::function<bool()>& condition) {
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUpAt)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace vantorel::testing
