#include <Tests/Support/RunningProcess.h>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantorel::testing {

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes)
        merged[name] = value;
    std::vector<std::string> texts;
    for (const auto& [name, value] : merged)
        texts.push_back(name + "=" + value);
    return texts;
}

std::vector<char*> nullTerminated(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

RunningProcess::RunningProcess(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment,
                               bool ownProcessGroup)
    : m_ownProcessGroup(ownProcessGroup) {
    const std::vector<std::string> environmentTexts = environmentWith(environment);
    const std::vector<char*> argv = nullTerminated(arguments);
    const std::vector<char*> envp = nullTerminated(environmentTexts);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    if (ownProcessGroup) {
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        ::posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t child = -1;
    const int failed =
        ::posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        ADD_FAILURE() << "could not start " << arguments.front() << ": error " << failed;
        return;
    }
    m_pid = child;
    // Through syscall: Debian 12's <sys/pidfd.h> declares it without C linkage.
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    if (m_pidfd < 0)
        ADD_FAILURE() << "no pidfd for " << arguments.front() << ": errno " << errno;
}

RunningProcess::~RunningProcess() {
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

void RunningProcess::signal(int number) const {
    if (m_pid > 0 && !m_status)
        ::kill(m_pid, number);
}

void RunningProcess::signalGroup(int number) const {
    if (!m_ownProcessGroup) {
        ADD_FAILURE() << "the program shares the test's process group";
        return;
    }
    if (m_pid > 0 && !m_status)
        ::kill(-m_pid, number);
}

std::optional<int> RunningProcess::waitForEnd(std::chrono::milliseconds timeout) {
    if (m_status || m_pidfd < 0)
        return m_status;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ended{m_pidfd, POLLIN, 0};
        const int ready =
            ::poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
        if (ready > 0)
            break;
        if (ready == 0 || errno != EINTR)
            return std::nullopt;
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    m_status = status;
    return m_status;
}

} // namespace vantorel::testing
