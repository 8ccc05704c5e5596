/*
 * Brings up a bus daemon and a keyring daemon as child processes, in an order the steps depend on.
 * The bus must be running to print its address, the environment must carry that address before the
 * keyring daemon is forked, and a lookup through the real client then shows when the service
 * answers. Each failed step reports to the running test and returns, leaving the members set so
 * far for the destructor to undo.
 */
#include <Tests/VantorelModel/Support/KeyringSession.h>
#include <VantorelCore/Support/Error.h>
#include <VantorelModel/Secrets/SecretServiceStore.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantorel::testing {
namespace {

constexpr const char* busConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Starts the program with the pipe ends as its standard input and output
// (-1: /dev/null). Gives its process id. The pipes are opened close-on-exec,
// so the child keeps only the ends it is given: a password pipe whose
// writing end lived on in the child would never reach its end.
int spawn(const std::vector<std::string>& arguments, int input, int output) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Gone with the test process, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        // dup2 clears close-on-exec on the copy, so descriptors 0 to 2 survive execv while the
        // pipe's own descriptors close.
        dup2(input >= 0 ? input : null, STDIN_FILENO);
        dup2(output >= 0 ? output : null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the flushing of stdio
        // buffers inherited from the test process.
        _exit(127);
    }
    return pid;
}

// A process never started has -1 here, and kill(-1) would signal every process the user may
// signal.
void stopProcess(int pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // Waits for the exit, so the daemon is gone before its folder is removed.
    waitpid(pid, &status, 0);
}

} // namespace

KeyringSession& KeyringSession::shared() {
    static KeyringSession session;
    return session;
}

KeyringSession::KeyringSession() {
    for (const char* program : {"/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon"}) {
        if (access(program, X_OK) != 0) {
            ADD_FAILURE() << program << " is missing: run scripts/bootstrap test";
            return;
        }
    }
    // mkdtemp replaces the six X in place, so it needs a writable string.
    std::string folder =
        (std::filesystem::temp_directory_path() / "vantorel-keyring-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    m_folder = folder;
    for (const char* sub : {"run", "data", "home"})
        std::filesystem::create_directory(m_folder / sub);
    chmod((m_folder / "run").c_str(), 0700);
    std::ofstream(m_folder / "bus.conf") << busConfig;

    std::array<int, 2> addressPipe{};
    if (pipe2(addressPipe.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    // --nofork keeps the daemon under the id that spawn gives; a daemon that forked away could not
    // be stopped by it.
    m_busPID = spawn({"/usr/bin/dbus-daemon", "--config-file=" + (m_folder / "bus.conf").string(),
                      "--nofork", "--print-address=1"},
                     -1, addressPipe[1]);
    // With this copy open, the read below would never see the end of the pipe if the daemon died
    // without an address.
    close(addressPipe[1]);
    std::string address;
    char c = 0;
    while (read(addressPipe[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(addressPipe[0]);
    if (address.empty()) {
        ADD_FAILURE() << "dbus-daemon gave no address";
        return;
    }
    m_busAddress = address;

    // Everything keyring-related of this process and its children goes to
    // the private folder and bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_folder / "run").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
    setenv("HOME", (m_folder / "home").c_str(), 1);

    std::array<int, 2> passwordPipe{};
    if (pipe2(passwordPipe.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    m_keyringPID =
        spawn({"/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
              passwordPipe[0], -1);
    close(passwordPipe[0]);
    // The login keyring's password; it is created unlocked with it.
    [[maybe_unused]] const auto written = write(passwordPipe[1], "test", 4);
    // The password ends at the end of the pipe, not at a newline, so this close lets the daemon go
    // on.
    close(passwordPipe[1]);

    // Ready once the service answers a lookup.
    SecretServiceStore probe("org.vantorel.Vantorel.KeyringSessionProbe");
    // Asks again every 20 ms; an Error only ends the wait once 20 seconds are over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        try {
            probe.readData(SecretStore::Account::mcpAccessToken);
            return;
        } catch (const Error& error) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "gnome-keyring-daemon did not come up: " << error.description();
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

KeyringSession::~KeyringSession() {
    // The keyring daemon goes first, as it is a client of the bus.
    stopProcess(m_keyringPID);
    stopProcess(m_busPID);
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

} // namespace vantorel::testing
