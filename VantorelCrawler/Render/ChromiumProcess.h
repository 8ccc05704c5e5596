#pragma once

// One headless Chromium process driven over --remote-debugging-pipe
// (descriptors 3 and 4 of the child), with a fresh temporary profile folder
// that is removed when the process is gone. The browser's own output goes to
// /dev/null: it writes D-Bus noise that would otherwise fill a pipe.

#include <VantorelCrawler/Render/DevToolsConnection.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vantorel {

class ChromiumProcess {
public:
    // Neither the given path nor PATH holds a browser that can run.
    static constexpr const char* notFoundText = "Chromium was not found.";

    // The flags every browser starts with; --no-sandbox is added only when
    // running as root, where Chromium refuses its sandbox.
    static std::vector<std::string> launchFlags(const std::filesystem::path& profileFolder);

    // "chromium" found on PATH; nothing when there is none.
    static std::optional<std::filesystem::path> findOnPath(const std::string& name = "chromium");

    // Starts the browser. Throws Error when it cannot be started.
    // `extraFlags` follow the standard ones; tests use them to keep the
    // browser's name lookups off the network.
    static std::unique_ptr<ChromiumProcess> launch(const std::filesystem::path& executable,
                                                   const std::vector<std::string>& extraFlags,
                                                   DevToolsConnection::EventHandler onEvent);

    // Ends the link, then the process (its whole process group), and removes
    // the profile folder.
    ~ChromiumProcess();
    ChromiumProcess(const ChromiumProcess&) = delete;
    ChromiumProcess& operator=(const ChromiumProcess&) = delete;

    DevToolsConnection& connection() { return *m_connection; }
    pid_t pid() const { return m_pid; }

private:
    ChromiumProcess() = default;

    pid_t m_pid = -1;
    std::filesystem::path m_profileFolder;
    std::unique_ptr<DevToolsConnection> m_connection;
};

} // namespace vantorel
