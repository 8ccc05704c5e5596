#include <VantorelCrawler/Render/ChromiumProcess.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vantorel {

namespace {

// A descriptor moved to 10 or above, so that the child's dup2 onto 3 and 4
// can never overwrite one of the two ends it still needs.
int highDescriptor(int fd) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw Error("Chromium could not be started.");
    return {highDescriptor(fds[0]), highDescriptor(fds[1])};
}

} // namespace

std::vector<std::string> ChromiumProcess::launchFlags(const std::filesystem::path& profileFolder) {
    std::vector<std::string> flags{
        "--headless",
        "--remote-debugging-pipe",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--autoplay-policy=user-gesture-required",
        "--window-size=1280,900",
        "--user-data-dir=" + profileFolder.string(),
        // Peer connections never pause as requests do: the engine's own
        // local-network check refuses their TCP connections (TURN, remote
        // candidates) to private and loopback addresses from public pages.
        "--enable-features=LocalNetworkAccessChecksWebRTC:"
        "LocalNetworkAccessChecksWebRTCLoopbackOnly/false",
        // A page is rendered at its own address: an http page must not be
        // moved to https on the way.
        "--disable-features=HttpsUpgrades",
        // The throwaway profile keeps no passwords, so the browser must not
        // open (or ask the user to unlock) the desktop keyring.
        "--password-store=basic",
        // A shared worker's requests are not always paused for the checks
        // on a loaded machine, and Chromium's own local-network check
        // refuses them only after connecting; pages get no shared workers.
        "--disable-blink-features=SharedWorker",
    };
    if (geteuid() == 0)
        flags.emplace_back("--no-sandbox");
    return flags;
}

std::optional<std::filesystem::path> ChromiumProcess::findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::unique_ptr<ChromiumProcess> ChromiumProcess::launch(const std::filesystem::path& executable,
                                                         const std::vector<std::string>& extraFlags,
                                                         DevToolsConnection::EventHandler onEvent) {
    if (access(executable.c_str(), X_OK) != 0)
        throw Error(notFoundText);

    std::string folderTemplate =
        (std::filesystem::temp_directory_path() / "vantorel-chromium-XXXXXX").string();
    if (!mkdtemp(folderTemplate.data()))
        throw Error("Chromium could not be started.");

    std::unique_ptr<ChromiumProcess> process(new ChromiumProcess());
    process->m_profileFolder = folderTemplate;
    // No network prediction: the browser would otherwise open connections
    // for a frame's address before its request pauses to be checked. WebRTC
    // may not send UDP outside a proxy, so that STUN and peer checks cannot
    // reach the local network around the request checks (this browser has
    // no command-line switch for it; the setting is read from the profile).
    std::error_code ignored;
    std::filesystem::create_directories(process->m_profileFolder / "Default", ignored);
    std::ofstream(process->m_profileFolder / "Default" / "Preferences")
        << R"({"net":{"network_prediction_options":2},)"
        << R"("webrtc":{"ip_handling_policy":"disable_non_proxied_udp"}})";

    const Pipe commands = makePipe(); // we write, the browser reads on 3
    const Pipe replies = makePipe();  // the browser writes on 4, we read

    const std::vector<std::string> flags = launchFlags(process->m_profileFolder);
    std::vector<char*> argv;
    std::string program = executable.string();
    argv.push_back(program.data());
    std::vector<std::string> arguments(flags.begin(), flags.end());
    arguments.insert(arguments.end(), extraFlags.begin(), extraFlags.end());
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, commands.read, 3);
    posix_spawn_file_actions_adddup2(&actions, replies.write, 4);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that teardown reaches every helper process.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(commands.read);
    close(replies.write);
    if (spawned != 0) {
        close(commands.write);
        close(replies.read);
        throw Error("Chromium could not be started.");
    }
    process->m_pid = pid;
    process->m_connection =
        std::make_unique<DevToolsConnection>(commands.write, replies.read, std::move(onEvent));
    return process;
}

ChromiumProcess::~ChromiumProcess() {
    // The browser leaves when its pipe closes; helpers that linger are ended
    // with the process group.
    m_connection.reset();
    if (m_pid > 0) {
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        bool exited = false;
        while (std::chrono::steady_clock::now() < giveUpAt) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(-m_pid, SIGKILL);
        if (!exited)
            waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_profileFolder, ignored);
}

} // namespace vantorel
